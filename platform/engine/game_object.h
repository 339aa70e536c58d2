#pragma once
// Scene objects: name, tag, layer, active flags, a transform, children and components.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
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
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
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

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingRemoval()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingRemoval()) out.push_back(t);
        return out;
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
        for (auto* t : getComponents<T>())
            out.push_back(t);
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
    friend class Engine;
    friend class Component;
    friend class BlueprintBuilder;

    void attachComponent(std::unique_ptr<Component> c, unsigned phases);
    void setScene(Scene* s);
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
    Lifetime lifetime_;
};

template <class T>
T* Component::getComponent() const {
    return object_->getComponent<T>();
}

}  // namespace pounce
