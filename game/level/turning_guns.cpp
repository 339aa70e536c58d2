/*
 * Turns guns about the y axis by speed times frame time, which keeps the rate independent of frame
 * rate: 90 for half a second gives 45 degrees.
 */
#include "game/level/turning_guns.h"

#include "engine/game_object.h"
#include "engine/time.h"

namespace pounce::game {

namespace {
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
}

void rotatorGuns::start() {
    Time::setTimeScale(1.0f);
}

void rotatorGuns::update() {
    transform().rotate(kUp, rotation_speed * Time::deltaTime(), Space::Self);
}

void RotationGun::update() {
    transform().rotate(kUp, rotation_speed * Time::deltaTime(), Space::World);
}

}  // namespace pounce::game
