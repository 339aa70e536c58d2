/*
 * Both cameras work in lateUpdate, so they read the position their target has already reached in
 * this frame. FollowCamera keeps no heading of its own: it reads the yaw left by the previous
 * frame's lookAt and blends from there.
 */
#include "game/hero/follow_cameras.h"

#include <algorithm>

#include "engine/angles.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/transform.h"
#include "game/scene_helpers.h"

namespace pounce::game {

void FollowCamera::start() {
    if (target) offset = target->transform().position() - transform().position();
}

void FollowCamera::lateUpdate() {
    if (!missing_.check(target, *this, "target")) return;
    Transform& t = target->transform();
    // From 350 to 10 degrees the difference is 20, not -340; a blend factor of 0.5 then gives 360.
    const float current = Angles::Yaw(transform().rotation());
    const float wanted = Angles::Yaw(t.rotation());
    // The frame time does not enter: damping 1 takes the target's heading at once.
    const float yaw = current + blendFactor(damping) * Angles::DeltaAngle(current, wanted);
    // The position comes first, because lookAt depends on where the camera stands.
    transform().setPosition(t.position() - Angles::YawRotation(yaw) * offset);
    transform().lookAt(t.position());
}

void FollowCamera::describe(TypeBuilder<FollowCamera>& t) {
    t.field("target", &FollowCamera::target)
        .field("damping", &FollowCamera::damping)
        .field("offset", &FollowCamera::offset);
}

void LookAtCamera::lateUpdate() {
    if (!missing_.check(target, *this, "target")) return;
    transform().lookAt(target->transform().position());
}

void LookAtCamera::describe(TypeBuilder<LookAtCamera>& t) {
    t.field("target", &LookAtCamera::target);
}

}  // namespace pounce::game
