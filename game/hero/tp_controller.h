#pragma once
// The third-person hero's input, every frame: the stick becomes the motor's move vector (axis
// values within the dead zone count as none), the idle, run or jump clip plays, "Jump" asks
// the motor for a jump, and the motor then turns and moves the hero. Nothing happens while the
// scene has no main camera. A state machine on the hero, when it has one, is told the same:
// `Speed` 1 running and 0 standing, `Airborne` while off the ground, `Jump` as a jump leaves it.
#include "engine/assets.h"
#include "engine/component.h"
#include "engine/describe.h"
#include "engine/ref.h"
#include "game/hero/missing_once.h"

namespace pounce {
class Animation;
class Animator;
class CharacterController;
}  // namespace pounce

namespace pounce::game {

class TP_Motor;

class TP_Controller : public Component {
  public:
    static constexpr float kDeadZone = 0.3f;

    // The hero's mover and this controller, for the motor. Each reads as unset once what it
    // points at is gone; a controller that is removed clears both.
    static inline Ref<CharacterController> characterMover;
    static inline Ref<TP_Controller> Instance;

    Ref<Animation> PlayerAnimation;
    const AnimationClip* run = nullptr;
    const AnimationClip* idle = nullptr;
    const AnimationClip* jump = nullptr;
    float deadZone = kDeadZone;  // set again at the start of every frame

    void awake() override;
    void update() override;
    void onDestroy() override;

    void GetLocomotionInput();
    void HandleActionInput();
    void Jump();
    static void describe(TypeBuilder<TP_Controller>& t);

  private:
    void crossFade(const AnimationClip* clip);
    void cueGait(bool running);
    void cueAirborne(bool airborne);
    MissingOnce noMotor_, noAnimation_;
    Ref<Animator> animator_;
};

}  // namespace pounce::game
