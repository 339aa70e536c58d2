#pragma once
// Drives the character's animation state machine from the engine's own input, every frame: the
// "Vertical" and "Horizontal" axes become the float parameters "Speed" and "Direction", and a
// press of Space fires the trigger "Jump". The movement itself is the animation's.
#include "engine/animation.h"
#include "engine/component.h"
#include "engine/describe.h"
#include "engine/ref.h"
#include "game/hero/missing_once.h"

namespace pounce::game {

class kittenMovement : public Component {
  public:
    Ref<Animator> animator;
    float vertical = 0.0f;
    float horizontal = 0.0f;
    int jumpHash = Animator::StringToHash("Jump");

    void start() override;
    void update() override;
    static void describe(TypeBuilder<kittenMovement>& t);

  private:
    MissingOnce missing_;
};

}  // namespace pounce::game
