/*
 * Turns the stick and the jump button into one frame of hero motion. An update saves the fall
 * speed of the last frame, rebuilds the motor's MoveVector from the axes, lets a jump replace that
 * speed, and then has the motor turn and move. The two classes meet through static references set
 * in awake, and the motor reads the character mover kept here.
 */
#include "game/hero/tp_controller.h"

#include "engine/animation.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "game/hero/tp_motor.h"
#include "kits/virtual_input/virtual_input.h"
#include "physics/character_controller.h"

namespace pounce::game {

namespace {
// The state machine's parameter ids, worked out once.
struct Cues {
    int speed = Animator::StringToHash("Speed");
    int airborne = Animator::StringToHash("Airborne");
    int jump = Animator::StringToHash("Jump");
};
const Cues& cues() {
    static const Cues ids;
    return ids;
}
}  // namespace

void TP_Controller::awake() {
    characterMover = getComponent<CharacterController>();
    Instance = this;
    PlayerAnimation = getComponent<Animation>();
    animator_ = getComponent<Animator>();
    if (!animator_) animator_ = gameObject().getComponentInChildren<Animator>();
}

void TP_Controller::onDestroy() {
    // A controller left behind by a scene change must not be reached through the statics.
    if (Instance.get() == this) Instance = nullptr;
    // Compared by owning object, so a controller that has already registered the mover of another
    // hero does not lose it when this one goes.
    if (characterMover && &characterMover->gameObject() == &gameObject()) characterMover = nullptr;
}

void TP_Controller::update() {
    if (!Camera::main()) return;
    TP_Motor* motor = TP_Motor::Instance;
    if (!noMotor_.check(motor, *this, "TP_Motor")) return;
    // Has to run before the action input: it overwrites VerticalVelocity with the y of the last
    // move, which would wipe out a jump speed set earlier in the frame.
    GetLocomotionInput();
    HandleActionInput();
    motor->RotateTowardsMoveDirection();
    motor->ProcessMotion();
}

void TP_Controller::GetLocomotionInput() {
    deadZone = kDeadZone;
    TP_Motor* motor = TP_Motor::Instance;
    if (!motor) return;
    motor->VerticalVelocity = motor->MoveVector.y;  // what the last frame left
    motor->MoveVector = glm::vec3(0.0f);
    const float v = VirtualInput::GetAxis("Vertical");
    const float h = VirtualInput::GetAxis("Horizontal");
    // With a dead zone of 0.3 an axis at 0.2 adds nothing, while one at -0.5 is added at its full
    // size.
    if (v > deadZone || v < -deadZone) motor->MoveVector += glm::vec3(0.0f, 0.0f, v);
    if (h > deadZone || h < -deadZone) motor->MoveVector += glm::vec3(h, 0.0f, 0.0f);
    const bool grounded = characterMover && characterMover->isGrounded();
    // Told before the early return, so the state machine hears of both leaving the ground and
    // landing.
    cueAirborne(!grounded);
    if (!grounded) return;
    crossFade(v == 0.0f ? idle : run);
    cueGait(v != 0.0f);
}

void TP_Controller::HandleActionInput() {
    if (!VirtualInput::GetButton("Jump")) return;
    crossFade(jump);
    // Held down, the button asks again every frame; only the one that leaves the ground jumps.
    const bool takesOff = characterMover && characterMover->isGrounded();
    Jump();
    if (takesOff && animator_) {
        // The hero still counts as grounded until the motor moves it, so this replaces the 0 sent
        // earlier in the frame.
        cueAirborne(true);
        animator_->SetTrigger(cues().jump);
    }
}

void TP_Controller::cueGait(bool running) {
    if (animator_) animator_->SetFloat(cues().speed, running ? 1.0f : 0.0f);
}

void TP_Controller::cueAirborne(bool airborne) {
    if (animator_) animator_->SetFloat(cues().airborne, airborne ? 1.0f : 0.0f);
}

void TP_Controller::Jump() {
    if (TP_Motor* motor = TP_Motor::Instance) motor->Jump();
}

void TP_Controller::crossFade(const AnimationClip* clip) {
    if (!clip || !noAnimation_.check(PlayerAnimation, *this, "Animation")) return;
    PlayerAnimation->CrossFade(clip->name);
}

void TP_Controller::describe(TypeBuilder<TP_Controller>& t) {
    t.staticField("characterMover", &TP_Controller::characterMover)
        .staticField("Instance", &TP_Controller::Instance)
        .field("PlayerAnimation", &TP_Controller::PlayerAnimation)
        .field("run", &TP_Controller::run)
        .field("idle", &TP_Controller::idle)
        .field("jump", &TP_Controller::jump)
        .field("deadZone", &TP_Controller::deadZone)
        .handler("Jump", &TP_Controller::Jump);
}

}  // namespace pounce::game
