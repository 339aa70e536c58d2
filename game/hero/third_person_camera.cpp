/*
 * Eases the camera toward one of two scene markers on each physics step, blending position and
 * facing by the same factor. The markers are looked up by name once, in start.
 */
#include "game/hero/third_person_camera.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/registry.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "game/scene_helpers.h"

namespace pounce::game {

namespace {

Transform* markerNamed(const char* name) {
    GameObject* o = Object::Find(name);
    return o ? &o->transform() : nullptr;
}

// Turns the camera to look along `direction`, world up kept as up where it can be.
void faceAlong(Transform& t, glm::vec3 direction) {
    // Blending two opposite directions halfway gives zero, which has no heading, so the rotation
    // is kept.
    if (glm::length(direction) < 1e-6f) return;
    const glm::vec3 dir = glm::normalize(direction);
    // Both vectors have unit length, so the cross product's length is the sine of the angle
    // between them. A parallel up vector could not define a rotation.
    const auto parallel = [&](glm::vec3 v) { return glm::length(glm::cross(dir, v)) < 1e-4f; };
    glm::vec3 up(0.0f, 1.0f, 0.0f);
    // Straight up or down: keep the camera's own up, or what was ahead of it.
    if (parallel(up)) up = parallel(t.up()) ? t.forward() * (dir.y < 0.0f ? 1.0f : -1.0f) : t.up();
    t.setRotation(glm::quatLookAtLH(dir, up));
}

}  // namespace

void ThirdPersonCamera::start() {
    standardPos = markerNamed("CamPos");
    lookAtPos = markerNamed("LookAtPos");
}

void ThirdPersonCamera::fixedUpdate() {
    // Without a "LookAtPos" marker, holding "Fire2" falls back to the standard one.
    Transform* marker =
        EngineInput::GetButton("Fire2") && lookAtPos ? lookAtPos.get() : standardPos.get();
    if (!missing_.check(marker != nullptr, *this, "object named \"CamPos\"")) return;
    const float f = blendFactor(Time::deltaTime() * smooth);
    Transform& t = transform();
    // With a factor of 0.25, a camera at 0 and a marker at 8 give 2, then 3.5: the steps shrink as
    // it nears.
    t.setPosition(glm::mix(t.position(), marker->position(), f));
    faceAlong(t, glm::mix(t.forward(), marker->forward(), f));
}

void ThirdPersonCamera::describe(TypeBuilder<ThirdPersonCamera>& t) {
    t.field("smooth", &ThirdPersonCamera::smooth)
        .field("standardPos", &ThirdPersonCamera::standardPos)
        .field("lookAtPos", &ThirdPersonCamera::lookAtPos);
}

}  // namespace pounce::game
