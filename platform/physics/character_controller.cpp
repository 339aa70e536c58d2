/*
 * Moves a capsule through the physics world on request and tells listeners what it ran into.
 * SimpleMove() adds gravity and calls Move(), which sweeps the capsule, writes the resulting
 * position to the transform, stores flags and velocity and then hands the hits to reportHits().
 * Flags and velocity therefore describe the last move that was carried out.
 */
#include "physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/time.h"
#include "physics/collision_listener.h"
#include "physics/physics_system.h"
#include "physics/transform_pose.h"

namespace pounce {

// The radius follows the larger horizontal scale and the height follows y: under scale (1, 2, 3),
// radius 0.5 becomes 1.5 and height 2 becomes 4.
phys::Shape CharacterController::shape(glm::vec3 scale) const {
    phys::Shape s;
    s.kind = phys::ShapeKind::Capsule;
    s.radius = std::abs(radius_) * std::max(std::abs(scale.x), std::abs(scale.z));
    s.height = std::abs(height_ * scale.y);
    s.offset = center() * scale;
    return s;
}

CollisionFlags CharacterController::Move(glm::vec3 motion) {
    PhysicsSystem* sys = physicsSystem();
    // A move that is too short, or made outside the world, changes nothing and returns the flags
    // of the move before.
    if (!sys || !inWorld() || glm::length(motion) < minMoveDistance) return flags_;
    // Brings transforms changed from code into the physics world first, so the sweep meets
    // obstacles where they are now.
    if (sys->autoSyncTransforms) sys->syncTransforms();

    Transform& t = transform();
    const phys::Shape capsule = shape(lossyScale(t));
    phys::MoverShape ms;
    ms.radius = capsule.radius;
    ms.height = capsule.height;
    ms.center = capsule.offset;
    ms.slopeLimit = slopeLimit;
    ms.stepOffset = stepOffset;
    ms.skinWidth = std::max(skinWidth, 1e-4f);
    // Colliders on this object and its children are ignored, or the capsule would run into what it
    // carries.
    for (Collider* c : gameObject().getComponentsInChildren<Collider>())
        if (c != this)
            if (const phys::BodyId id = sys->bodyOf(*c)) ms.ignore.push_back(id);

    const glm::vec3 start = t.position();
    const phys::MoveResult r =
        phys::moveCharacter(sys->world(), sys->bodyOf(*this), ms, start, motion);
    t.setPosition(r.position);
    sys->movedItself(*this);
    flags_ = static_cast<CollisionFlags>(r.flags);
    const float dt = Time::deltaTime();
    // Measured from the distance covered, not the motion asked for: stopped by a wall after 0.25
    // in a step of 0.05 s, it reads 5. With no time passing it is zero, which avoids a division by
    // zero.
    velocity_ = dt > 0.0f ? (r.position - start) / dt : glm::vec3(0.0f);
    reportHits(r.hits);
    return flags_;
}

bool CharacterController::SimpleMove(glm::vec3 speed) {
    const float dt = Time::deltaTime();
    PhysicsSystem* sys = physicsSystem();
    const float g = sys ? sys->world().gravity().y : -9.81f;
    // The fall starts over on the ground, yet one step of gravity is still added, so the move
    // keeps pressing down. With g = -9.81 and dt = 0.02, fallSpeed_ becomes -0.1962 and the motion
    // about -0.0039. The y of `speed` is not used.
    if (isGrounded()) fallSpeed_ = 0.0f;
    fallSpeed_ += g * dt;
    Move(glm::vec3(speed.x * dt, fallSpeed_ * dt, speed.z * dt));
    return isGrounded();
}

void CharacterController::reportHits(const std::vector<phys::MoverHit>& hits) {
    PhysicsSystem* sys = physicsSystem();
    GameObject& self = gameObject();
    // A listener may destroy either object, so both handles are tested before each call, ahead of
    // any use of the pointers.
    const Handle<GameObject> alive(&self);
    for (const phys::MoverHit& h : hits) {
        if (!sys || !inWorld()) return;
        Collider* other = sys->colliderAt(h.ref);
        if (!other) continue;
        const Handle<Collider> otherAlive(other);
        ControllerColliderHit hit;
        hit.controller = this;
        hit.collider = other;
        hit.rigidbody = sys->rigidbodyOf(*other);
        hit.gameObject = &other->gameObject();
        hit.point = h.point;
        hit.normal = h.normal;
        hit.moveDirection = h.moveDirection;
        hit.moveLength = h.moveLength;
        for (std::size_t i = 0;; ++i) {
            if (!alive || !self.activeInHierarchy() || !otherAlive || !other->inWorld()) return;
            // Fetched again for each index, because a listener can add or remove components and so
            // change the list.
            const auto& listeners = self.implementersOf<CollisionListener>();
            if (i >= listeners.size()) break;
            const auto [comp, listener] = listeners[i];
            if (!comp->isActiveAndEnabled() || comp->pendingRemoval()) continue;
            listener->onControllerColliderHit(hit);
        }
    }
}

void CharacterController::describe(TypeBuilder<CharacterController>& b) {
    b.property<glm::vec3, glm::vec3>("center", &Collider::center, &Collider::setCenter);
    b.property("radius", &CharacterController::radius, &CharacterController::setRadius)
        .property("height", &CharacterController::height, &CharacterController::setHeight)
        .field("slopeLimit", &CharacterController::slopeLimit)
        .field("stepOffset", &CharacterController::stepOffset)
        .field("skinWidth", &CharacterController::skinWidth)
        .field("minMoveDistance", &CharacterController::minMoveDistance)
        .property("isGrounded", &CharacterController::isGrounded)
        .property("velocity", &CharacterController::velocity);
}

}  // namespace pounce
