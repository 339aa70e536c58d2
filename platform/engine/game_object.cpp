/*
 * Keeps a tree of scene objects and brings their components to life or puts them to rest as
 * activity, parentage or scene changes. A parent owns its children through unique_ptr, while a
 * root is held by its scene. SetActive and setParent end in refreshActive, which recomputes the
 * inherited active flag down the tree and, in a live scene, runs the component callbacks. The
 * flags awoken_ and running() are set before the matching callback, so a callback that re-enters
 * this code does not run it twice.
 */
#include "engine/game_object.h"

#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/scene.h"

namespace pounce {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // The tag index links objects through pointers held in the objects themselves, so this one
    // must leave before its memory goes.
    if (scene_) scene_->tags().remove(*this);
}

void GameObject::setTag(std::string t) {
    if (t == tag_) return;
    // Leaves the index while tag_ still holds the old value, then joins again under the new one.
    if (scene_) scene_->tags().remove(*this);
    tag_ = std::move(t);
    if (scene_) scene_->tags().add(*this);
}

bool GameObject::isLive() const {
    return scene_ && scene_->live();
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->parent_)
        o = o->parent_;
    return o;
}

void GameObject::attachComponent(std::unique_ptr<Component> c, unsigned phases) {
    c->object_ = this;
    c->phases_ = phases;
    Component& ref = *c;
    if (!ref.typeInfo_) ref.typeInfo_ = Registry::instance().find(std::type_index(typeid(ref)));
    components_.push_back(std::move(c));
    componentsChanged();
    // Otherwise awake is put off until wake() or refreshActive() reaches the component.
    if (isLive() && activeInHierarchy_) {
        ref.awoken_ = true;
        ref.awake();
        // awake() may have disabled the component or marked it for removal, so both are read after
        // it.
        if (ref.enabled_ && !ref.pendingRemoval_) {
            ref.setRunning(true);
            ref.onEnable();
        }
        Engine::current().componentAwoken(ref);
    }
}

Component& GameObject::addComponent(std::unique_ptr<Component> c, unsigned phases) {
    Component& ref = *c;
    attachComponent(std::move(c), phases);
    return ref;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::refreshActive(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    const bool was = activeInHierarchy_;
    activeInHierarchy_ = now;
    // Children depend on this object only through this flag, so an unchanged value ends the walk
    // here.
    if (now == was) return;
    const bool live = isLive();
    if (live) {
        // Goes by index because a callback may add components, and growth of the vector would
        // invalidate iterators.
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            if (c.pendingRemoval_) continue;
            if (now) {
                if (!c.awoken_) {
                    c.awoken_ = true;
                    c.awake();
                    Engine::current().componentAwoken(c);
                }
                // awake() may have switched the object off, or a nested call may have started the
                // component already.
                if (c.enabled_ && !c.running() && activeInHierarchy_) {
                    c.setRunning(true);
                    c.onEnable();
                }
            } else if (c.running()) {
                c.setRunning(false);
                c.onDisable();
            }
        }
    }
    // Passes the member rather than now, since a callback above may have changed it.
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->refreshActive(activeInHierarchy_);
}

void GameObject::wake() {
    // Called when the object's scene goes live; inactive objects wake when first activated.
    if (!activeInHierarchy_) return;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.awoken_ || c.pendingRemoval_) continue;
        c.awoken_ = true;
        c.awake();
        Engine::current().componentAwoken(c);
        if (c.enabled_ && activeInHierarchy_) {
            c.setRunning(true);
            c.onEnable();
        }
    }
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->wake();
}

// Children stop before their parent. awoken_ stays set, so a later start runs onEnable without a
// second awake.
void GameObject::sleep() {
    for (auto& c : children_)
        c->sleep();
    for (auto& c : components_) {
        if (c->running()) {
            c->setRunning(false);
            c->onDisable();
        }
    }
}

void GameObject::markRemoval() {
    pendingRemoval_ = true;
    for (auto& c : children_)
        c->markRemoval();
}

void GameObject::setScene(Scene* s) {
    if (s != scene_) {
        if (scene_) scene_->tags().remove(*this);
        scene_ = s;
        if (scene_) scene_->tags().add(*this);
    }
    for (auto& c : children_)
        c->setScene(s);
}

void GameObject::setParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // The world pose must be read before linkParent changes what it is computed from.
    const glm::vec3 pos = transform_.position();
    const glm::quat rot = transform_.rotation();
    std::unique_ptr<GameObject> self;
    if (parent_) {
        auto& siblings = parent_->children_;
        for (auto it = siblings.begin(); it != siblings.end(); ++it) {
            if (it->get() == this) {
                self = std::move(*it);
                siblings.erase(it);
                break;
            }
        }
    } else if (scene_) {
        self = scene_->releaseRoot(this);
    }
    // An object with neither parent nor scene has no owner here to take it from, so the call
    // changes nothing.
    if (!self) return;
    linkParent(newParent);
    if (newParent) {
        newParent->children_.push_back(std::move(self));
        setScene(newParent->scene_);
    } else if (scene_) {
        scene_->adoptRoot(std::move(self));
    } else {
        self.release();  // an object without a scene is owned by whoever created it
    }
    if (worldPositionStays) {
        transform_.setPosition(pos);
        transform_.setRotation(rot);
    }
    // Comes last so that callbacks see the new parent, scene and pose.
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

GameObject& GameObject::createChild(std::string childName) {
    auto child = std::make_unique<GameObject>(std::move(childName));
    GameObject& ref = *child;
    child->linkParent(this);
    child->setScene(scene_);
    // Copied directly: a new child has no components to notify and its own flag starts true.
    child->activeInHierarchy_ = activeInHierarchy_;
    children_.push_back(std::move(child));
    return ref;
}

// For "a/b", the first pass matches "a" and leaves "b"; the second finds no slash, matches "b" and
// stops. An empty path gives this object. Among siblings of the same name the first not being
// removed is taken, with no return to try the others.
GameObject* GameObject::findChild(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& c : cur->children_)
            if (c->name_ == part && !c->pendingRemoval_) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

std::string GameObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

}  // namespace pounce
