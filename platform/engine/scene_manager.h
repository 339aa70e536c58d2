#pragma once
// Loading scenes: at once (the swap happens at the end of the frame) or in the background with
// activation held back. Background loads build in slices, a few objects per frame, so what each
// frame sees depends only on the frames run.
#include <memory>
#include <string>
#include <vector>

#include "engine/content.h"

namespace pounce {

class Engine;
class GameObject;
class Scene;

class AsyncOperation {
  public:
    virtual ~AsyncOperation() = default;
    // Rises from 0 and stops at 0.9 while activation is held back; 1 once done.
    virtual float progress() const = 0;
    virtual bool isDone() const = 0;
    virtual bool allowSceneActivation() const = 0;
    virtual void setAllowSceneActivation(bool allow) = 0;
};

class SceneManager {
  public:
    SceneManager(Engine& engine, std::filesystem::path contentDir);
    ~SceneManager();

    Content& content() { return content_; }
    // Reads the build list and assets; false (reported in the log) when they are bad.
    std::optional<ContentError> loadIndex() { return content_.loadIndex(); }

    Scene* activeScene() const { return active_.get(); }
    std::string activeSceneName() const;

    // Loads now: the scene is built and swapped in at the end of this frame. A scene that is
    // not in the build, or that fails to load, is logged and the current scene stays.
    bool loadScene(const std::string& name);
    bool loadScene(int buildIndex);
    // Loads in the background. Null (with a log line) when the scene is not in the build.
    std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name);
    std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex);

    // Builds and activates a scene straight away (start-up, tests). False on a content error,
    // one met as the scene came up included.
    bool startWith(const std::string& name, std::string* error = nullptr);
    // Builds and activates an already compiled scene (tests that write scenes inline).
    void startBlueprint(std::shared_ptr<const SceneBlueprint> blueprint);
    // Makes an empty running scene (tests and tools that build objects in code).
    Scene& startEmpty(const std::string& name = "Untitled");

    // End of frame: advances background loads and swaps in a scene that is ready.
    void endOfFrame();
    int objectsPerSlice = 64;

    // The last content error met while loading (also written to the log), and how many were met
    // so far: a caller that watches the count sees each new one.
    const std::optional<ContentError>& lastError() const { return lastError_; }
    int errorCount() const { return errorCount_; }
    // A fault of the content found after its scene loaded (a navigation mesh it asks for cannot
    // be built): logged and counted like a scene that failed to load.
    void reportError(ContentError error);
    // The same for an object, named as the loader names a fault: its scene's file, its path,
    // then what is wrong.
    void reportError(const GameObject& where, const std::string& what);
    // The file a scene was read from (its name alone when it was not read from the folder).
    std::string fileOf(const Scene& scene) const;

  private:
    struct Load;
    std::shared_ptr<Load> begin(const std::string& name, int index, bool async);
    void activate(Load& load);

    Engine& engine_;
    Content content_;
    std::unique_ptr<Scene> active_;
    std::vector<std::shared_ptr<Load>> loads_;
    std::optional<ContentError> lastError_;
    int errorCount_ = 0;
};

// The game's scene calls.
struct SceneManagement {
    static std::string GetActiveSceneName();
    static void LoadScene(const std::string& name);
    static void LoadScene(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
};

}  // namespace pounce
