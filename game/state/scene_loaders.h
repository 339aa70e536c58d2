#pragma once
// Three small loader components that buttons use: by build index with a bar, by name with a
// slider, and a scene that moves on to build index 7 at once.
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/describe.h"

namespace pounce {
class AsyncOperation;
class Image;
class Slider;
class Text;
}  // namespace pounce

namespace pounce::game {

class LevelLoader : public Component {
  public:
    Ref<GameObject> Loading_Gameobject;
    Ref<Text> loadingText;
    Ref<Image> sliderBar;

    void start() override;
    void laod_scen(int levelName);
    Routine AsynchronousLoad(int scene);

    static void describe(TypeBuilder<LevelLoader>& t);
};

class ProgressSceneLoader : public Component {
  public:
    Ref<Text> progressText;
    Ref<Slider> slider;
    Ref<GameObject> laodingBK;
    std::shared_ptr<AsyncOperation> operation;

    void awake() override;
    void LoadScene(std::string sceneName);
    void UpdateProgressUI(float progress);
    Routine BeginLoad(std::string sceneName);

    static void describe(TypeBuilder<ProgressSceneLoader>& t);
};

class loadlevel : public Component {
  public:
    void start() override;
    static void describe(TypeBuilder<loadlevel>&) {}
};

}  // namespace pounce::game
