/*
 * The offset is kept in the target's local frame and turned back into a world position on each
 * update, so the object follows the target's movement. When the target's rotation has changed,
 * CalculateLocals converts the unchanged world direction again, which cancels the turn. It must
 * run before CalculateWorldPosition, which reads the local position it leaves.
 */
#include "game/hero/constant_distance.h"

#include <glm/geometric.hpp>

#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/transform.h"

namespace pounce::game {

void ConstantDistance::start() {
    if (!missing_.check(Target, *this, "Target")) return;
    const glm::vec3 away = transform().position() - Target->position();
    // Started on the target itself there is no direction to keep: it stays on the target.
    const float length = glm::length(away);
    // With the target at the origin and this object at (0, 0, 5), the length is 5 and the
    // direction (0, 0, 1).
    initialDirection = length > 1e-6f ? away / length : glm::vec3(0.0f);
    CalculateLocals();
    CalculateWorldPosition();
    transform().setPosition(worldPosition);
}

void ConstantDistance::update() {
    if (!missing_.check(Target, *this, "Target")) return;
    const glm::quat now = Target->rotation();
    // lastRotation starts as all zeros, which no unit rotation equals, so the first update
    // recalculates.
    if (now != lastRotation) CalculateLocals();
    CalculateWorldPosition();
    transform().setPosition(worldPosition);
    lastRotation = now;
}

void ConstantDistance::CalculateLocals() {
    if (!Target) return;
    localDirection = Target->inverseTransformDirection(initialDirection);
    // A changed Distance takes effect only when this runs again.
    localPosition = localDirection * Distance;
}

void ConstantDistance::CalculateWorldPosition() {
    if (!Target) return;
    worldPosition = Target->transformPoint(localPosition);
}

void ConstantDistance::describe(TypeBuilder<ConstantDistance>& t) {
    t.field("Target", &ConstantDistance::Target)
        .field("Distance", &ConstantDistance::Distance)
        .field("initialDirection", &ConstantDistance::initialDirection)
        .field("worldPosition", &ConstantDistance::worldPosition)
        .field("localDirection", &ConstantDistance::localDirection)
        .field("localPosition", &ConstantDistance::localPosition)
        .field("lastRotation", &ConstantDistance::lastRotation);
}

}  // namespace pounce::game
