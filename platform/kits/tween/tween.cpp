/*
 * Moves objects along eased straight lines and reports arrival by message. Tween forwards to the
 * engine's TweenSystem, where moveTo stores start, end and duration, and frameUpdate sets each
 * position from the elapsed share of that duration. Arrived moves leave the list first; then
 * sendMessage calls the matching handlers on their receivers. Objects are held by handle, so one
 * that goes away in mid-move simply drops out.
 */
#include "kits/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/registry.h"

namespace pounce {

namespace {
// Kept in the order of the Ease enumerators; a new easing needs its name at the same place.
constexpr const char* kEaseNames[] = {"Linear", "EaseInQuad", "EaseOutQuad", "EaseInOutQuad",
                                      "EaseInOutSine"};
}

std::span<const char* const> enumNames(Ease) {
    return kEaseNames;
}

float easeValue(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::EaseInQuad:
            return t * t;
        case Ease::EaseOutQuad:
            return t * (2.0f - t);
        case Ease::EaseInOutQuad:
            // The halves meet at 0.5, where both formulas give 0.5. At t = 0.75 the second gives
            // -1 + (4 - 1.5) * 0.75 = 0.875.
            return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
        case Ease::EaseInOutSine:
            return 0.5f * (1.0f - std::cos(std::numbers::pi_v<float> * t));
    }
    return t;
}

void TweenSystem::moveTo(GameObject& target, const TweenMove& move) {
    // Dropping the old move first keeps at most one per object; otherwise two entries would both
    // set the position each frame.
    stop(target);
    const glm::vec3 from = target.transform().position();
    const double distance = glm::length(move.position - from);
    // Ten units at speed 4 take 2.5 seconds. A speed of zero or less gives duration 0, which ends
    // at the next frameUpdate.
    const double duration = move.speed > 0.0f ? distance / move.speed : 0.0;
    tweens_.push_back({Handle<GameObject>(&target),
                       Handle<GameObject>(move.receiver ? move.receiver : &target), from,
                       move.position, duration, 0.0, move.ease, move.message});
}

bool TweenSystem::isMoving(const GameObject& target) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const Running& r) { return r.target.get() == &target; });
}

void TweenSystem::stop(const GameObject& target) {
    std::erase_if(tweens_, [&](const Running& r) { return r.target.get() == &target; });
}

void TweenSystem::frameUpdate(double dt) {
    // Messages go out after every move of this frame is applied: a handler may start new moves.
    struct Done {
        // A handle, because an earlier message of the same frame may remove this receiver.
        Handle<GameObject> receiver;
        std::string message;
    };
    std::vector<Done> finished;
    std::erase_if(tweens_, [&](Running& r) {
        GameObject* target = r.target.get();
        if (!target || target->pendingRemoval()) return true;
        r.elapsed += dt;
        // The slack absorbs rounding in the summed steps. A zero duration is over at once, so the
        // division below never sees it.
        const bool over = r.elapsed >= r.duration - 1e-9;
        const float t = over ? 1.0f : static_cast<float>(r.elapsed / r.duration);
        target->transform().setPosition(r.from + (r.to - r.from) * easeValue(r.ease, t));
        if (over && !r.message.empty()) finished.push_back({r.receiver, r.message});
        return over;
    });
    for (const Done& d : finished)
        if (GameObject* receiver = d.receiver.get(); receiver && !receiver->pendingRemoval())
            sendMessage(*receiver, d.message);
}

int sendMessage(GameObject& receiver, const std::string& message) {
    int called = 0;
    // Copy: a handler may add or remove components.
    std::vector<Handle<Component>> targets;
    for (const auto& c : receiver.components())
        targets.emplace_back(c.get());
    for (const auto& h : targets) {
        Component* c = h.get();
        // An earlier handler may have removed this component, which leaves its handle empty or the
        // component pending removal.
        if (!c || c->pendingRemoval() || !c->typeInfo()) continue;
        const HandlerInfo* handler = c->typeInfo()->handler(message);
        // A handler of the right name that expects an argument is passed over and not counted.
        if (!handler || handler->arg != ArgKind::None) continue;
        handler->call(*c, Value());
        ++called;
    }
    return called;
}

void Tween::MoveTo(GameObject* target, const TweenMove& move) {
    if (!target) return;
    // A null target or an engine without the tween system makes the call do nothing.
    if (auto* s = Engine::current().system<TweenSystem>()) s->moveTo(*target, move);
}

bool Tween::IsMoving(const GameObject* target) {
    auto* s = Engine::current().system<TweenSystem>();
    return target && s && s->isMoving(*target);
}

void Tween::Stop(const GameObject* target) {
    if (auto* s = Engine::current().system<TweenSystem>(); s && target) s->stop(*target);
}

}  // namespace pounce
