/*
 * Both cameras share one routine, orbit, and differ in the input they read and the pitch they
 * pass. The drag turns the target itself, and the camera's place is then derived from the target's
 * new heading, so nothing is smoothed or remembered but the starting offset.
 */
#include "game/hero/orbit_cameras.h"

#include "engine/angles.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/registry.h"
#include "engine/transform.h"
#include "kits/virtual_input/virtual_input.h"

namespace pounce::game {

namespace {

// Without a target the offset is zero, and lateUpdate skips its work until there is one.
glm::vec3 offsetTo(const GameObject* target, const Transform& camera) {
    return target ? target->transform().position() - camera.position() : glm::vec3(0.0f);
}

// Turns the target by `turn` degrees about its own vertical axis, then places the camera
// behind it: the offset turned by the target's heading (and `pitch`), looking at the target.
void orbit(Transform& camera, GameObject& target, glm::vec3 offset, float turn, float pitch) {
    Transform& t = target.transform();
    // Turned before the yaw is read, so the camera follows within the same frame.
    t.rotate(glm::vec3(0.0f, turn, 0.0f));
    // Only the target's yaw is used, so its tilt does not tip the camera.
    const glm::quat rotation = quatFromEuler(glm::vec3(pitch, Angles::Yaw(t.rotation()), 0.0f));
    camera.setPosition(t.position() - rotation * offset);
    camera.lookAt(t.position());
}

}  // namespace

void MyCamera::start() {
    offset = offsetTo(target, transform());
}

void MyCamera::lateUpdate() {
    if (!missing_.check(target, *this, "target")) return;
    // A drag of 2 at the default speed of 5 turns the target by 10 degrees.
    orbit(transform(), *target, offset, VirtualInput::GetAxis("Mouse X") * rotateSpeed, 0.0f);
}

void MyCamera::describe(TypeBuilder<MyCamera>& t) {
    t.field("target", &MyCamera::target)
        .field("rotateSpeed", &MyCamera::rotateSpeed)
        .field("offset", &MyCamera::offset);
}

void MouseAimCamera::start() {
    offset = offsetTo(target, transform());
}

void MouseAimCamera::lateUpdate() {
    if (!missing_.check(target, *this, "target")) return;
    orbit(transform(), *target, offset, EngineInput::GetAxis("Mouse X") * rotateSpeed, kPitch);
}

void MouseAimCamera::describe(TypeBuilder<MouseAimCamera>& t) {
    t.field("target", &MouseAimCamera::target)
        .field("rotateSpeed", &MouseAimCamera::rotateSpeed)
        .field("offset", &MouseAimCamera::offset);
}

}  // namespace pounce::game
