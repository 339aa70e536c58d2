#pragma once
// A loaded scene: its name, build index and root objects.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pounce {

class GameObject;

class Scene {
  public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool live() const { return live_; }

    GameObject& createRoot(std::string name);
    void adoptRoot(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> releaseRoot(GameObject* object);
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

    // Object by path from a root ("Canvas/Menu/Play"), inactive ones included.
    GameObject* find(std::string_view path) const;
    // Depth-first over every object, inactive ones included, in scene order.
    template <class F>
    void forEachObject(F&& f) const;

    // Makes the scene run: awakes and enables everything active, in scene order.
    void goLive();
    // Disables and tears everything down (components' onDestroy), leaving an empty scene.
    void tearDown();

  private:
    std::string name_;
    int buildIndex_;
    bool live_ = false;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace pounce

#include "engine/game_object.h"

namespace pounce {
namespace detail {
template <class F>
void visit(const GameObject& o, F& f) {
    f(const_cast<GameObject&>(o));
    for (auto& c : o.children())
        visit(*c, f);
}
}  // namespace detail

template <class F>
void Scene::forEachObject(F&& f) const {
    for (auto& r : roots_)
        detail::visit(*r, f);
}
}  // namespace pounce
