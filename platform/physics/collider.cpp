/*
 * Ties a collider's lifetime to the physics system: enabling adds it, while disabling, onDestroy
 * and the destructor share one way out. Changed shape fields are passed on only while system_ is
 * set; before that they are just stored.
 */
#include "physics/collider.h"

#include "physics/physics_system.h"

namespace pounce {

Collider::~Collider() {
    leaveWorld();
}

void Collider::onEnable() {
    if (PhysicsSystem* s = PhysicsSystem::find()) s->add(*this);
}

void Collider::onDisable() {
    leaveWorld();
}

void Collider::onDestroy() {
    leaveWorld();
}

void Collider::leaveWorld() {
    if (system_) system_->remove(*this);
}

void Collider::setCenter(glm::vec3 c) {
    setShapeField(center_, c);
}

void Collider::setIsTrigger(bool t) {
    setShapeField(isTrigger_, t);
}

void Collider::shapeChanged() {
    if (system_) system_->changed(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    return system_ ? system_->rigidbodyOf(*this) : nullptr;
}

}  // namespace pounce
