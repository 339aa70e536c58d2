/*
 * Switches a component on and off, and hands its routines to the engine's scheduler with the
 * component as their owner.
 */
#include "engine/component.h"

#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/routine_scheduler.h"

namespace pounce {

Component::~Component() = default;

std::string Component::typeName() const {
    return typeInfo_ ? typeInfo_->name : "Component";
}

void Component::markForRemoval() {
    pendingRemoval_ = true;
    if (object_) object_->componentsChanged();
}

void Component::setEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // Before awake only the flag changes, with no hook called.
    if (!awoken_ || pendingRemoval_) return;
    const bool shouldRun = enabled_ && object_->activeInHierarchy();
    if (shouldRun && !running()) {
        // Set before the hook, so that setEnabled(false) called inside onEnable finds it running
        // and calls onDisable.
        setRunning(true);
        onEnable();
    } else if (!shouldRun && running()) {
        setRunning(false);
        onDisable();
    }
}

void Component::startRoutine(Routine routine) {
    if (pendingRemoval_) return;
    Engine::current().routines().start(this, std::move(routine));
}

void Component::stopAllRoutines() {
    Engine::current().routines().stopOwnedBy(this);
}

namespace {
// fn is taken by value so that it lives in the coroutine's frame through the wait.
Routine delayedCall(double seconds, std::function<void()> fn) {
    co_await WaitSeconds{seconds};
    fn();
}
}  // namespace

// The delayed call is an owned routine, so stopAllRoutines cancels it too.
void Component::invoke(float seconds, std::function<void()> fn) {
    startRoutine(delayedCall(seconds, std::move(fn)));
}

}  // namespace pounce
