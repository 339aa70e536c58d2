#pragma once
// Guns on display that turn steadily by `rotation_speed` degrees per second of game time (so
// they stand while the game is paused): `rotatorGuns` about its own vertical axis, and it sets
// time running again when it starts (a weapon screen entered from a paused level);
// `RotationGun` about the world's vertical axis.
#include "engine/component.h"
#include "engine/describe.h"

namespace pounce::game {

class rotatorGuns : public Component {
  public:
    float rotation_speed = 0.0f;

    void start() override;
    void update() override;

    static void describe(TypeBuilder<rotatorGuns>& t);
};

class RotationGun : public Component {
  public:
    float rotation_speed = 0.0f;

    void update() override;

    static void describe(TypeBuilder<RotationGun>& t);
};

}  // namespace pounce::game
