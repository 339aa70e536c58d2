/*
 * Adds a small turn about the up axis each frame, scaled by game time so the speed does not depend
 * on the frame rate.
 */
#include "game/level/turning_guns.h"

#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/time.h"

namespace pounce::game {

namespace {
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
}

void rotatorGuns::start() {
    Time::setTimeScale(1.0f);
}

void rotatorGuns::update() {
    // At 90 degrees per second, a frame of 0.02 s adds 1.8 degrees.
    transform().rotate(kUp, rotation_speed * Time::deltaTime(), Space::Self);
}

void RotationGun::update() {
    transform().rotate(kUp, rotation_speed * Time::deltaTime(), Space::World);
}

void rotatorGuns::describe(TypeBuilder<rotatorGuns>& t) {
    t.field("rotation_speed", &rotatorGuns::rotation_speed);
}

void RotationGun::describe(TypeBuilder<RotationGun>& t) {
    t.field("rotation_speed", &RotationGun::rotation_speed);
}

}  // namespace pounce::game
