#pragma once
// A loaded scene: its name, build index and root objects.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pounce {

class GameObject;

// The objects of a scene by tag, kept as objects join and leave the scene and are retagged, so
// that a search by tag looks only at the objects bearing it. Each tag's objects are a list
// threaded through the objects themselves: joining and leaving cost the same however many
// objects share a tag.
class TagIndex {
  public:
    TagIndex() = default;
    TagIndex(const TagIndex&) = delete;
    TagIndex& operator=(const TagIndex&) = delete;

    GameObject* first(std::string_view tag) const;
    void add(GameObject& o);
    void remove(GameObject& o);

  private:
    struct Bucket {
        std::string tag;
        GameObject* first = nullptr;
    };
    std::vector<Bucket> buckets_;  // a tag keeps its bucket once seen: scenes have few tags
};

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
    // One of the objects of this scene (active or not) that bear the tag; the others follow
    // through GameObject::nextWithTag.
    GameObject* firstWithTag(std::string_view tag) const { return tags_.first(tag); }
    TagIndex& tags() { return tags_; }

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
    TagIndex tags_;  // before the roots: it outlives the objects it lists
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
