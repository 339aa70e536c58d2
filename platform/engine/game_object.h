#pragma once
// Scene objects: name, tag, layer, active flags, a transform, children and components.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/lifetime.h"
#include "engine/transform.h"

namespace pounce {

class Scene;

class GameObject {
  public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t);
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l) {
        if (l == layer_) return;
        layer_ = l;
        transform_.tellWatcher();
    }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    // The next object of the same scene with the same tag (see Scene::firstWithTag), in no
    // particular order.
    GameObject* nextWithTag() const { return tagNext_; }
    GameObject* root();
    // Moves this object under a new parent (nullptr: a root of its scene).
    void setParent(GameObject* newParent, bool worldPositionStays = true);
    GameObject& createChild(std::string childName);
    // Child by relative path "a/b/c", inactive ones included.
    GameObject* findChild(std::string_view path) const;
    // Path from the scene root, "Canvas/Menu/Play".
    std::string path() const;

    Scene* scene() const { return scene_; }
    bool isLive() const;  // belongs to a scene that is running
    bool pendingRemoval() const { return pendingRemoval_; }

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attachComponent(std::move(c), componentPhases<T>());
        return ref;
    }
    // For the scene loader: a component made by the registry.
    Component& addComponent(std::unique_ptr<Component> c, unsigned phases);

    // Lookups by type are remembered per object until its components change, so a hot path
    // may ask every frame without paying a cast per component.
    template <class T>
    T* getComponent() const {
        // The first one is kept beside the key: a hit reads nothing but the object's own list.
        if (const Lookup* l = findLookup(lookupKey<std::vector<T*>>()))
            return static_cast<T*>(l->first);
        const auto& found = componentsOf<T>();
        return found.empty() ? nullptr : found.front();
    }
    template <class T>
    std::vector<T*> getComponents() const {
        return componentsOf<T>();
    }
    // The components of a type, in order, none being removed. The list stays valid until the
    // object's components change.
    template <class T>
    const std::vector<T*>& componentsOf() const {
        return cachedLookup<std::vector<T*>>([](std::vector<T*>& out, Component& c) {
            if (auto* t = dynamic_cast<T*>(&c)) out.push_back(t);
        });
    }
    // The components that implement an interface I (a second base next to Component), each
    // with its interface, in order, none being removed; valid as long as componentsOf's lists.
    template <class I>
    const std::vector<std::pair<Component*, I*>>& implementersOf() const {
        return cachedLookup<std::vector<std::pair<Component*, I*>>>(
            [](std::vector<std::pair<Component*, I*>>& out, Component& c) {
                if (auto* i = dynamic_cast<I*>(&c)) out.emplace_back(&c, i);
            });
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto& child : children_)
            if (auto* t = child->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        const auto& own = componentsOf<T>();
        out.insert(out.end(), own.begin(), own.end());
        for (auto& child : children_)
            child->getComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        getComponentsInChildren(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    const Lifetime& lifetime() const { return lifetime_; }

  private:
    friend class Scene;
    friend class TagIndex;
    friend class Engine;
    friend class Component;
    friend class BlueprintBuilder;

    void attachComponent(std::unique_ptr<Component> c, unsigned phases);
    // Forgets the remembered lookups: a component came, went or is being removed.
    void componentsChanged() { lookups_.clear(); }
    template <class List>
    static const void* lookupKey() {
        static const char key = 0;
        return &key;
    }
    // The remembered lookup under a key, moved to the front of the list: an object is mostly
    // asked for the same few things in a row (a contact's listeners, step after step).
    struct Lookup;
    const Lookup* findLookup(const void* key) const {
        for (std::size_t i = 0; i < lookups_.size(); ++i) {
            if (lookups_[i].key != key) continue;
            if (i > 0) std::swap(lookups_[0], lookups_[i]);
            return &lookups_[0];
        }
        return nullptr;
    }
    template <class List, class Add>
    const List& cachedLookup(Add add) const {
        if (const Lookup* l = findLookup(lookupKey<List>()))
            return *static_cast<const List*>(l->list.get());
        return buildLookup<List>(add);
    }
    // A miss builds the list once: kept out of line so that every hit stays small.
    template <class List, class Add>
    [[gnu::noinline]] const List& buildLookup(Add add) const {
        const void* key = lookupKey<List>();
        auto list = std::make_shared<List>();
        for (auto& c : components_)
            if (!c->pendingRemoval()) add(*list, *c);
        const List& ref = *list;
        void* first = nullptr;
        if constexpr (std::is_pointer_v<typename List::value_type>)
            if (!ref.empty()) first = const_cast<void*>(static_cast<const void*>(ref.front()));
        lookups_.push_back({key, first, std::move(list)});
        return ref;
    }
    void setScene(Scene* s);
    // The parent object, mirrored in the transform (which answers world poses without it).
    void linkParent(GameObject* p) {
        parent_ = p;
        transform_.setParent(p ? &p->transform_ : nullptr);
    }
    void refreshActive(bool parentActive);  // recompute activeInHierarchy down the tree
    void markRemoval();
    void wake();   // awake/enable everything active once live
    void sleep();  // disable everything (scene going away)

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool pendingRemoval_ = false;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    struct Lookup {
        const void* key;
        void* first;                 // a list of components: its first, or null
        std::shared_ptr<void> list;  // the list, of the key's type
    };
    mutable std::vector<Lookup> lookups_;
    // Its place in its scene's index of tags.
    GameObject* tagPrev_ = nullptr;
    GameObject* tagNext_ = nullptr;
    int tagBucket_ = -1;
    Lifetime lifetime_;
};

template <class T>
T* Component::getComponent() const {
    return object_->getComponent<T>();
}

inline Transform& Component::transform() const {
    return object_->transform();
}

}  // namespace pounce
