#pragma once
// A rocket's fuse: armed each time its object becomes active, it sets the charge off once its
// time has run out.
#include "engine/component.h"
#include "engine/describe.h"

namespace pounce::game {

class Explosiverocket;

class RocketObject : public Component {
  public:
    float fuseTimeAmt = 0.0f;
    float startTime = 0.0f;  // game time of the last activation
    Ref<Explosiverocket> explosiveComponent;

    void start() override;
    void onEnable() override;
    void update() override;

    static void describe(TypeBuilder<RocketObject>& t);
};

}  // namespace pounce::game
