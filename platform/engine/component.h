#pragma once
// The base of every behaviour attached to a scene object.
#include <functional>
#include <string>
#include <type_traits>

#include "engine/lifetime.h"
#include "engine/routine.h"

namespace pounce {

class GameObject;
class Transform;
struct TypeInfo;

namespace phase {
inline constexpr unsigned Update = 1u << 0;
inline constexpr unsigned FixedUpdate = 1u << 1;
inline constexpr unsigned LateUpdate = 1u << 2;
}  // namespace phase

class Component {
  public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;  // inline, in game_object.h

    bool enabled() const { return enabled_; }
    void setEnabled(bool value);
    bool isActiveAndEnabled() const { return running(); }
    bool pendingRemoval() const { return pendingRemoval_; }

    // The registered type, or null for a type the registry does not know.
    const TypeInfo* typeInfo() const { return typeInfo_; }
    std::string typeName() const;

    template <class T>
    T* getComponent() const;

    // Lifecycle, called by the engine. Override only what the behaviour needs: the engine calls
    // update, fixedUpdate and lateUpdate only on types that override them.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onDestroy() {}

    // Runs a routine owned by this component: it runs now up to its first wait and ends when
    // it returns or when this component or its object is removed.
    void startRoutine(Routine routine);
    void stopAllRoutines();
    // Calls fn after `seconds` of game time, unless this component is removed first.
    void invoke(float seconds, std::function<void()> fn);

    const Lifetime& lifetime() const { return lifetime_; }

  private:
    friend class GameObject;
    friend class Engine;
    friend class Scene;

    // Marks it as going away: lookups on its object no longer find it.
    void markForRemoval();

    GameObject* object_ = nullptr;
    const TypeInfo* typeInfo_ = nullptr;
    unsigned phases_ = 0;
    int slots_[3] = {-1, -1, -1};  // positions in the engine's per-phase lists
    int startSlot_ = -1;           // position in the engine's queue of first-frame calls
    bool enabled_ = true;
    bool awoken_ = false;
    // Running (enabled, object active in hierarchy, and awoken) and started, as bits of one
    // byte: the frame's update passes ask for both with one test.
    static constexpr unsigned char kRunning = 1, kStarted = 2;
    unsigned char flow_ = 0;
    bool running() const { return flow_ & kRunning; }
    bool started() const { return flow_ & kStarted; }
    bool runningAndStarted() const { return flow_ == (kRunning | kStarted); }
    void setRunning(bool on) {
        flow_ = static_cast<unsigned char>(on ? flow_ | kRunning : flow_ & ~kRunning);
    }
    void markStarted() { flow_ |= kStarted; }
    bool startQueued_ = false;
    bool pendingRemoval_ = false;
    Lifetime lifetime_;
};

// Which per-frame phases a component type takes part in, from the hooks it overrides.
template <class T>
constexpr unsigned componentPhases() {
    unsigned p = 0;
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) p |= phase::Update;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>)
        p |= phase::FixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>)
        p |= phase::LateUpdate;
    return p;
}

}  // namespace pounce

#include "engine/game_object.h"
