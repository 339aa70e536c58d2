// Turning the world's contacts into enter, stay and exit callbacks.
#include <algorithm>

#include "engine/game_object.h"
#include "physics/collider.h"
#include "physics/collision_listener.h"
#include "physics/physics_system.h"
#include "physics/rigidbody.h"

namespace pounce {

using physics_detail::BodyEntry;
using physics_detail::ColliderEntry;

Collider* PhysicsSystem::live(std::uint64_t serial, ColliderEntry* known) const {
    // Colliders leave the world when switched off or removed, so a registration still found
    // points at a living component. Until one leaves, the entries the step found are all there.
    const ColliderEntry* e = known && removals_ == gatheredAt_ ? known : entryBySerial(serial);
    if (!e) return nullptr;
    Collider* c = e->collider;
    if (!c->isActiveAndEnabled() || c->pendingRemoval()) return nullptr;
    const GameObject& o = c->gameObject();
    return o.activeInHierarchy() && !o.pendingRemoval() ? c : nullptr;
}

void PhysicsSystem::gatherEvents() {
    current_.clear();
    for (const phys::Contact& c : world_.contacts()) {
        ColliderEntry* ea = entryAt(c.a);
        ColliderEntry* eb = entryAt(c.b);
        if (!ea || !eb || ea == eb) continue;
        Pair p;
        p.trigger = c.trigger;
        p.awake = c.awake;
        p.point = c.point;
        p.normal = c.normal;
        if (eb->serial < ea->serial) {
            std::swap(ea, eb);
            p.normal = -p.normal;
        }
        p.a = ea->serial;
        p.b = eb->serial;
        p.entryA = ea;
        p.entryB = eb;
        current_.push_back(p);
    }
    const auto key = [](const Pair& p) { return std::tuple(p.a, p.b, p.trigger); };
    std::sort(current_.begin(), current_.end(),
              [&](const Pair& x, const Pair& y) { return key(x) < key(y); });
    current_.erase(std::unique(current_.begin(), current_.end(),
                               [&](const Pair& x, const Pair& y) { return key(x) == key(y); }),
                   current_.end());

    events_.clear();
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < pairs_.size() || j < current_.size()) {
        if (j == current_.size() || (i < pairs_.size() && key(pairs_[i]) < key(current_[j]))) {
            // Found a step ago: either side may have left since.
            Pair ended = pairs_[i++];
            ended.entryA = ended.entryB = nullptr;
            events_.push_back({Phase::Exit, ended});
        } else if (i == pairs_.size() || key(current_[j]) < key(pairs_[i])) {
            events_.push_back({Phase::Enter, current_[j++]});
        } else {
            // Sleeping pairs keep touching without a word.
            if (current_[j].awake || current_[j].trigger)
                events_.push_back({Phase::Stay, current_[j]});
            ++i;
            ++j;
        }
    }
    pairs_.swap(current_);
    gatheredAt_ = removals_;
}

// The lower serial hears first. Each side looks both colliders up again, so a callback that
// removes one cancels the other side's call.
void PhysicsSystem::deliver(const Event& ev) {
    deliverSide(ev.phase, ev.pair, true);
    deliverSide(ev.phase, ev.pair, false);
}

void PhysicsSystem::deliverSide(Phase phase, const Pair& p, bool sideA) {
    const std::uint64_t selfSerial = sideA ? p.a : p.b;
    const std::uint64_t otherSerial = sideA ? p.b : p.a;
    ColliderEntry* const selfEntry = sideA ? p.entryA : p.entryB;
    ColliderEntry* const otherEntry = sideA ? p.entryB : p.entryA;
    const auto bothLive = [&] {
        return live(selfSerial, selfEntry) && live(otherSerial, otherEntry);
    };
    // Most touching pairs have no one to tell (an enemy against a wall): who would be told is
    // looked at first, before whether both sides are still there to tell of.
    const ColliderEntry* const selfNow =
        selfEntry && removals_ == gatheredAt_ ? selfEntry : entryBySerial(selfSerial);
    if (!selfNow) return;
    GameObject* receivers[2] = {&selfNow->collider->gameObject(), nullptr};
    if (const BodyEntry* body = selfNow->owner;
        body && &body->rigidbody->gameObject() != receivers[0])
        receivers[1] = &body->rigidbody->gameObject();
    using Listeners = std::vector<std::pair<Component*, CollisionListener*>>;
    const Listeners* heard[2] = {nullptr, nullptr};
    for (int k = 0; k < 2; ++k)
        if (receivers[k]) heard[k] = &receivers[k]->implementersOf<CollisionListener>();
    if ((!heard[0] || heard[0]->empty()) && (!heard[1] || heard[1]->empty())) return;
    Collider* selfPtr = live(selfSerial, selfEntry);
    Collider* otherPtr = live(otherSerial, otherEntry);
    if (!selfPtr || !otherPtr) return;
    Collider& self = *selfPtr;
    Collider& other = *otherPtr;

    Collision col;
    if (!p.trigger) {
        col.collider = &other;
        col.rigidbody = rigidbodyOf(other);
        col.gameObject = col.rigidbody ? &col.rigidbody->gameObject() : &other.gameObject();
        col.transform = &col.gameObject->transform();
        col.thisCollider = &self;
        col.point = p.point;
        col.normal = sideA ? p.normal : -p.normal;
        col.relativeVelocity = velocityBeforeStep(self) - velocityBeforeStep(other);
    }

    // The lists looked up above stand until a callback runs (it may add or remove components).
    bool calledBack = false;
    for (int k = 0; k < 2; ++k) {
        GameObject* const receiver = receivers[k];
        if (!receiver) continue;
        const Handle<GameObject> alive(receiver);
        // Index by index, the list fetched again after each callback: a callback may add
        // components to the object (they come last, so the index carries on where it was).
        for (std::size_t i = 0;; ++i) {
            if (!alive || !receiver->activeInHierarchy() || !bothLive()) return;
            const Listeners& listeners =
                calledBack ? receiver->implementersOf<CollisionListener>() : *heard[k];
            if (i >= listeners.size()) break;
            const auto [comp, listener] = listeners[i];
            if (!comp->isActiveAndEnabled() || comp->pendingRemoval()) continue;
            calledBack = true;
            if (p.trigger) {
                switch (phase) {
                    case Phase::Enter:
                        listener->onTriggerEnter(other);
                        break;
                    case Phase::Stay:
                        listener->onTriggerStay(other);
                        break;
                    case Phase::Exit:
                        listener->onTriggerExit(other);
                        break;
                }
            } else {
                switch (phase) {
                    case Phase::Enter:
                        listener->onCollisionEnter(col);
                        break;
                    case Phase::Stay:
                        listener->onCollisionStay(col);
                        break;
                    case Phase::Exit:
                        listener->onCollisionExit(col);
                        break;
                }
            }
        }
    }
}

}  // namespace pounce
