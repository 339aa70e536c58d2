/*
 * Gives a rigid body component its behaviour by forwarding to its body in the physics world, or by
 * falling back on locally kept velocities while it has none. Enabling registers it with the
 * physics system; disabling, destroying or destructing it takes it out again. Calls that read or
 * push the world body go through refreshed() first, so a force given right after a new mass
 * already uses that mass. Position and rotation are held by the transform and reach the world
 * through a sync.
 */
#include "physics/rigidbody.h"

#include <array>

#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/time.h"
#include "physics/physics_system.h"

namespace pounce {

std::span<const char* const> enumNames(ForceMode) {
    // In the order of the ForceMode enumerators, so a mode's number is its name's index. Static,
    // because the returned span only points at the array.
    static constexpr std::array<const char*, 4> names = {"Force", "Acceleration", "Impulse",
                                                         "VelocityChange"};
    return names;
}

Rigidbody::~Rigidbody() {
    // Gone without being switched off first: its object may be half torn down, so its
    // colliders find their new place at the next sync rather than now.
    if (system_) system_->remove(*this, false);
}

void Rigidbody::onEnable() {
    // With no physics system running the body stays out of the world: forces do nothing and
    // velocities stay in the local fields.
    if (PhysicsSystem* s = PhysicsSystem::find()) s->add(*this);
}

void Rigidbody::onDisable() {
    leaveWorld();
}

void Rigidbody::onDestroy() {
    leaveWorld();
}

void Rigidbody::leaveWorld() {
    // Unlike in the destructor, the object is still whole here, so its colliders can be reattached
    // at once.
    if (system_) system_->remove(*this);
}

phys::BodyId Rigidbody::refreshed() const {
    // NoBody tests as false, which the callers rely on to tell whether there is a world body to
    // act on.
    if (!system_ || !entry_) return phys::NoBody;
    system_->refresh(*entry_);
    return entry_->id;
}

glm::vec3 Rigidbody::velocity() const {
    const phys::BodyId id = refreshed();
    return id ? system_->world().linearVelocity(id) : velocity_;
}

void Rigidbody::setVelocity(glm::vec3 v) {
    if (const phys::BodyId id = refreshed()) {
        system_->world().setLinearVelocity(id, v);
    } else if (!settings_.isKinematic) {
        // The kinematic flag counts as it is at the moment of the write: a velocity set before
        // isKinematic is cleared is dropped, not kept for later.
        velocity_ = v;
    }
}

glm::vec3 Rigidbody::angularVelocity() const {
    const phys::BodyId id = refreshed();
    return id ? system_->world().angularVelocity(id) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(glm::vec3 w) {
    if (const phys::BodyId id = refreshed()) {
        system_->world().setAngularVelocity(id, w);
    } else if (!settings_.isKinematic && !settings_.freezeRotation) {
        angularVelocity_ = w;
    }
}

glm::vec3 Rigidbody::position() const {
    return transform().position();
}

glm::quat Rigidbody::rotation() const {
    return transform().rotation();
}

void Rigidbody::setPosition(glm::vec3 p) {
    transform().setPosition(p);
    // The transform has to be written first, since the sync brings the body to whatever pose the
    // transform holds.
    if (system_) system_->sync(*this);
}

void Rigidbody::setRotation(glm::quat q) {
    transform().setRotation(q);
    if (system_) system_->sync(*this);
}

// A kinematic body mirrors its transform by travelling to it over the next step, so moving the
// transform is all MovePosition needs; a dynamic body jumps.
void Rigidbody::MovePosition(glm::vec3 p) {
    setPosition(p);
}

void Rigidbody::MoveRotation(glm::quat q) {
    setRotation(q);
}

void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
    const phys::BodyId id = refreshed();
    if (!id || settings_.isKinematic) return;
    phys::PhysicsWorld& w = system_->world();
    switch (mode) {
        case ForceMode::Force:
            w.addForce(id, force);
            break;
        case ForceMode::Acceleration:
            // Multiplying by the mass cancels the division by it in the step: 10 on a body of mass
            // 2 becomes a force of 20, which accelerates it by 10 again.
            w.addForce(id, force * w.mass(id));
            break;
        case ForceMode::Impulse:
            w.addImpulse(id, force);
            break;
        case ForceMode::VelocityChange:
            w.addImpulse(id, force * w.mass(id));
            break;
    }
}

void Rigidbody::AddRelativeForce(glm::vec3 force, ForceMode mode) {
    AddForce(transform().rotation() * force, mode);
}

void Rigidbody::AddForceAtPosition(glm::vec3 force, glm::vec3 worldPoint, ForceMode mode) {
    const phys::BodyId id = refreshed();
    if (!id || settings_.isKinematic) return;
    phys::PhysicsWorld& w = system_->world();
    switch (mode) {
        case ForceMode::Force:
            w.addForceAtPoint(id, force, worldPoint);
            break;
        case ForceMode::Acceleration:
            // The factor cancels the mass for the straight motion only; the spin from an
            // off-centre point still depends on the body's inertia.
            w.addForceAtPoint(id, force * w.mass(id), worldPoint);
            break;
        case ForceMode::Impulse:
            w.addImpulseAtPoint(id, force, worldPoint);
            break;
        case ForceMode::VelocityChange:
            w.addImpulseAtPoint(id, force * w.mass(id), worldPoint);
            break;
    }
}

void Rigidbody::AddTorque(glm::vec3 torque, ForceMode mode) {
    const phys::BodyId id = refreshed();
    if (!id || settings_.isKinematic) return;
    phys::PhysicsWorld& w = system_->world();
    switch (mode) {
        case ForceMode::Force:
            w.addTorque(id, torque);
            break;
        case ForceMode::Impulse:
            w.addTorqueImpulse(id, torque);
            break;
        // Angular changes that ignore the body's inertia.
        case ForceMode::Acceleration:
            // One fixed step's worth is added straight away: 10 at a step of 0.02 s adds 0.2
            // radians per second, so a lasting turn needs a call in each step.
            w.setAngularVelocity(id, w.angularVelocity(id) + torque * Time::fixedDeltaTime());
            break;
        case ForceMode::VelocityChange:
            w.setAngularVelocity(id, w.angularVelocity(id) + torque);
            break;
    }
}

void Rigidbody::AddExplosionForce(float force, glm::vec3 centre, float radius,
                                  float upwardsModifier, ForceMode mode) {
    if (!refreshed() || settings_.isKinematic) return;
    const glm::vec3 at = transform().position();
    const float distance = glm::length(at - centre);
    if (radius > 0.0f && distance > radius) return;
    // Measured from the true centre, not the lowered one: force 500, radius 10 and distance 4 give
    // a falloff of 0.6 and a push of 300.
    const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    // Only the direction uses the lowered centre. With the blast at the origin, the body at (4, 0,
    // 0) and a modifier of 3, the line is (4, 3, 0) and the direction (0.8, 0.6, 0).
    const glm::vec3 from = centre - glm::vec3(0.0f, upwardsModifier, 0.0f);
    const glm::vec3 line = at - from;
    const float len = glm::length(line);
    // A body right on the lowered centre has no direction to take, so it goes straight up instead
    // of dividing by zero.
    const glm::vec3 dir = len > 1e-6f ? line / len : glm::vec3(0.0f, 1.0f, 0.0f);
    AddForce(dir * (force * falloff), mode);
}

bool Rigidbody::IsSleeping() const {
    const phys::BodyId id = refreshed();
    return id && system_->world().sleeping(id);
}

void Rigidbody::Sleep() {
    if (const phys::BodyId id = refreshed()) system_->world().sleep(id);
}

void Rigidbody::WakeUp() {
    if (const phys::BodyId id = refreshed()) system_->world().wake(id);
}

void Rigidbody::settingChanged() {
    // Only queues the body for the next sync; refreshed() applies the change sooner if a method
    // needs it.
    if (system_) system_->changed(*this);
}

void Rigidbody::describe(TypeBuilder<Rigidbody>& b) {
    b.property("mass", &Rigidbody::mass, &Rigidbody::setMass)
        .property("drag", &Rigidbody::drag, &Rigidbody::setDrag)
        .property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::setAngularDrag)
        .property("useGravity", &Rigidbody::useGravity, &Rigidbody::setUseGravity)
        .property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::setIsKinematic)
        .property("freezeRotation", &Rigidbody::freezeRotation, &Rigidbody::setFreezeRotation)
        .property("velocity", &Rigidbody::velocity, &Rigidbody::setVelocity)
        .property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::setAngularVelocity)
        .handler("WakeUp", &Rigidbody::WakeUp)
        .handler("Sleep", &Rigidbody::Sleep);
}

}  // namespace pounce
