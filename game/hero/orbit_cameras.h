#pragma once
// Cameras that orbit their target from behind, after every other update of the frame: a
// horizontal drag ("Mouse X") turns the target, and the camera swings round to keep the offset
// it had on its first frame, turned by the target's heading, and looks at the target.
// MyCamera reads the drag from the virtual input layer and keeps a level view; MouseAimCamera
// reads the engine's own pointer axis and looks down at a fixed pitch.
#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/describe.h"
#include "engine/ref.h"
#include "game/hero/missing_once.h"

namespace pounce::game {

class MyCamera : public Component {
  public:
    Ref<GameObject> target;
    float rotateSpeed = 5.0f;  // degrees per unit of "Mouse X" per frame
    glm::vec3 offset{0.0f};    // target position minus camera position on the first frame

    void start() override;
    void lateUpdate() override;
    static void describe(TypeBuilder<MyCamera>& t);

  private:
    MissingOnce missing_;
};

class MouseAimCamera : public Component {
  public:
    static constexpr float kPitch = -30.0f;

    Ref<GameObject> target;
    float rotateSpeed = 2.0f;
    glm::vec3 offset{0.0f};

    void start() override;
    void lateUpdate() override;
    static void describe(TypeBuilder<MouseAimCamera>& t);

  private:
    MissingOnce missing_;
};

}  // namespace pounce::game
