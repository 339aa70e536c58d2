#pragma once
// A camera that glides on every physics step toward a marker object and turns toward the way
// the marker faces: normally the object named "CamPos", and the one named "LookAtPos" while the
// engine's "Fire2" button is held, if the scene has one. Both are found on the first frame.
#include "engine/component.h"
#include "engine/describe.h"
#include "engine/ref.h"
#include "game/hero/missing_once.h"

namespace pounce::game {

class ThirdPersonCamera : public Component {
  public:
    float smooth = 3.0f;  // gliding rate per second: a step closes step x smooth of the way
    Ref<Transform> standardPos;
    Ref<Transform> lookAtPos;

    void start() override;
    void fixedUpdate() override;
    static void describe(TypeBuilder<ThirdPersonCamera>& t);

  private:
    MissingOnce missing_;
};

}  // namespace pounce::game
