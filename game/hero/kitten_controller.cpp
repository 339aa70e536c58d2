/*
 * Each physics step reads the axes, tries an attack or a run, then a walk and a jump, and ends by
 * applying gravity and clearing the ground flag, which onCollisionStay has to set again. An attack
 * or a hit sets the shared lock isWater and starts a routine that releases it after a delay. While
 * the lock is set the gait steps return early, so they cannot replace the attack's clip. Clips go
 * to the Animation player through crossFade, and the cue methods tell the Animator the same
 * choice; either may be absent.
 */
#include "game/hero/kitten_controller.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/time.h"
#include "kits/virtual_input/virtual_input.h"
#include "physics/rigidbody.h"

namespace pounce::game {

namespace {
// Indexed by the enum's value, so the order must match CharacterState, from Idle at 0 to Jumping
// at 4.
constexpr std::array<const char*, 5> kStateNames{"Idle", "Walking", "Attacking", "Running",
                                                 "Jumping"};
constexpr int kAttackButton = 1;

// The state machine's parameter ids, worked out once.
struct Cues {
    int speed = Animator::StringToHash("Speed");
    int airborne = Animator::StringToHash("Airborne");
    int attackIndex = Animator::StringToHash("AttackIndex");
    int attack = Animator::StringToHash("Attack");
    int jump = Animator::StringToHash("Jump");
    int hit = Animator::StringToHash("Hit");
};
// The ids are built on the first call, not during static initialization.
const Cues& cues() {
    static const Cues ids;
    return ids;
}
}  // namespace

// The argument's value is not used; its type alone selects the overload.
std::span<const char* const> enumNames(KittenController::CharacterState) {
    return kStateNames;
}

void KittenController::awake() {
    for (GameObject* o : attackingObjects)
        if (o) o->SetActive(false);
    // The lock is static and outlives any one hero, so one left set by an earlier hero would keep
    // this one from moving.
    isWater = false;
    // The component on this object is preferred, then one among its children. The result replaces
    // whatever the field held before.
    anim = getComponent<Animation>();
    if (!anim) anim = gameObject().getComponentInChildren<Animation>();
    animator_ = getComponent<Animator>();
    if (!animator_) animator_ = gameObject().getComponentInChildren<Animator>();
    audioSource = getComponent<AudioSource>();
    rb = getComponent<Rigidbody>();
    if (rb) {
        // Turning is done on the transform in moveAlongFacing, so contacts must not spin the body.
        // The engine's gravity is off because fixedUpdate adds its own; with both, the hero would
        // fall too fast.
        rb->setFreezeRotation(true);
        rb->setUseGravity(false);
    }
}

void KittenController::fixedUpdate() {
    const float vertical = VirtualInput::GetAxis("Vertical");
    const float horizontal = VirtualInput::GetAxis("Horizontal");
    if (VirtualInput::GetMouseButton(kAttackButton) && grounded) {
        // Holding the button during a locked attack does nothing here, so the attack is not
        // restarted on each step.
        if (!isWater) attackFromInput();
    } else {
        runStep(vertical, horizontal);
    }
    // Run needs LeftShift and walk refuses it, so at most one of them acts in a step. If an attack
    // has just begun, its lock stops the walk as well.
    walkStep(vertical, horizontal);
    jumpStep();
    // Multiplying by the mass makes the fall independent of it: mass 2 and gravity 10 give a force
    // of 20 and an acceleration of 10.
    if (rb) rb->AddForce(glm::vec3(0.0f, -gravity * rb->mass(), 0.0f), ForceMode::Force);
    // Cleared last, after the steps that test it. Without this the hero would still count as
    // grounded after walking off an edge.
    grounded = false;
}

void KittenController::attackFromInput() {
    for (GameObject* o : attackingObjects)
        if (o) o->SetActive(true);
    _characterState = CharacterState::Attacking;
    // Kept in a field because chosenAttack and cueAttack both read it, so the clip and the state
    // machine's index agree.
    aniCounter = Random::Range(0, static_cast<int>(AttackAnimations.size()));
    const std::string clip = chosenAttack();
    crossFade(clip);
    cueAttack();
    // Set before the routine starts, so that this line cannot undo the release made by
    // DelayOnAnim.
    isWater = true;
    // The list is tested first because the index below goes unchecked. A sound still playing is
    // left to finish.
    if (!AttackSounds.empty() && audioSource && !audioSource->isPlaying()) {
        const int pick = Random::Range(0, static_cast<int>(AttackSounds.size()));
        audioSource->PlayOneShot(AttackSounds[static_cast<std::size_t>(pick)]);
    }
    startRoutine(DelayOnAnim(attackLength(clip)));
}

bool KittenController::runStep(float vertical, float horizontal) {
    if (!VirtualInput::GetKey(KeyCode::LeftShift) || isWater || !grounded) return false;
    _characterState = CharacterState::Running;
    moveAlongFacing(runSpeed, vertical, horizontal);
    // Only forward or backward input counts as running. Sideways input alone still turns the hero,
    // but with the idle clip.
    if (vertical != 0.0f) {
        footStepTimer += Time::deltaTime();
        crossFade(run);
        cueGait(1.0f);
        _characterState = CharacterState::Running;
    } else {
        crossFade(idle);
        cueGait(0.0f);
        _characterState = CharacterState::Idle;
    }
    if (footStepTimer >= runFootStepSeconds) footstep();
    return true;
}

bool KittenController::walkStep(float vertical, float horizontal) {
    if (VirtualInput::GetKey(KeyCode::LeftShift) || isWater || !grounded) return false;
    _characterState = CharacterState::Walking;
    moveAlongFacing(walkSpeed, vertical, horizontal);
    // Unlike running, turning on the spot also plays the gait's clip here.
    if (vertical != 0.0f || horizontal != 0.0f) {
        crossFade(walk);
        cueGait(kWalkGait);
        _characterState = CharacterState::Walking;
    } else {
        crossFade(idle);
        cueGait(0.0f);
        _characterState = CharacterState::Idle;
    }
    if (VirtualInput::GetKey(KeyCode::W) || VirtualInput::GetKey(KeyCode::A) ||
        VirtualInput::GetKey(KeyCode::S) || VirtualInput::GetKey(KeyCode::D)) {
        // The timer is shared with running, so time gathered in one gait counts toward the next
        // footstep in the other.
        footStepTimer += Time::deltaTime();
        if (footStepTimer >= walkFootStepSeconds) footstep();
    }
    return true;
}

void KittenController::moveAlongFacing(float speed, float vertical, float horizontal) {
    // Only the vertical axis moves the hero; the horizontal one turns it, after this step's
    // direction has been taken.
    const glm::vec3 target =
        transform().transformDirection(glm::vec3(0.0f, 0.0f, vertical)) * speed;
    if (rb) {
        velocity = rb->velocity();
        velocityChange = target - velocity;
        // The limit applies to each axis separately and bounds how fast the hero can reverse.
        // Going from 12 to -12 along z asks for -24, is cut to -10, and leaves a speed of 2 after
        // this step.
        velocityChange.x = std::clamp(velocityChange.x, -maxVelocityChange, maxVelocityChange);
        velocityChange.z = std::clamp(velocityChange.z, -maxVelocityChange, maxVelocityChange);
        // Height is left to gravity and the jump; otherwise each step would cancel the vertical
        // speed.
        velocityChange.y = 0.0f;
        rb->AddForce(velocityChange, ForceMode::VelocityChange);
    }
    // The turn is per physics step and not scaled by time, so its rate follows the step rate.
    transform().rotate(glm::vec3(0.0f, horizontal, 0.0f));
}

// Runs after the gait steps, so the falling clip and the Jumping state override what they chose in
// this step.
void KittenController::jumpStep() {
    if (!canJump || !VirtualInput::GetButton("Jump") || !grounded) return;
    // The sideways speed is the one moveAlongFacing last read from the body.
    if (rb) rb->setVelocity(glm::vec3(velocity.x, CalculateJumpVerticalwalkSpeed(), velocity.z));
    crossFade(falling);
    cueJump();
    _characterState = CharacterState::Jumping;
    grounded = false;
}

void KittenController::footstep() {
    if (!audioSource) return;
    audioSource->pitch = Random::Range(0.9f, 1.1f);
    if (footStepSound) audioSource->PlayOneShot(footStepSound);
    // Reset only when there is an audio source, since the method returns early without one.
    footStepTimer = 0.0f;
}

// With onlyJumpOnUntagged set, a contact counts as ground only if its object is tagged "Untagged";
// otherwise any contact does.
void KittenController::onCollisionStay(const Collision& collision) {
    if (!onlyJumpOnUntagged ||
        (collision.gameObject && collision.gameObject->compareTag("Untagged")))
        grounded = true;
}

// Registered as a handler in describe. Unlike attackFromInput, it neither switches on the attack
// objects nor plays a sound. If the idle clip is playing it shows the hit reaction instead, yet
// the lock still lasts as long as the chosen attack clip.
void KittenController::Attack() {
    if (isWater) return;
    aniCounter = Random::Range(0, static_cast<int>(AttackAnimations.size()));
    const std::string clip = chosenAttack();
    if (anim && idle && anim->IsPlaying(idle->name)) {
        crossFade(HittedPlayerAnim);
        cueHit();
    } else {
        crossFade(clip);
        cueAttack();
    }
    _characterState = CharacterState::Attacking;
    isWater = true;
    startRoutine(DelayOnAnim(attackLength(clip)));
}

// Does not test the lock, so a hit can cut into an attack that is under way.
void KittenController::hittedPlyer() {
    crossFade(HittedPlayerAnim);
    cueHit();
    _characterState = CharacterState::Attacking;
    isWater = true;
    startRoutine(hittedToWalk(kHitReactionSeconds));
}

float KittenController::CalculateJumpVerticalwalkSpeed() const {
    // The take-off speed that just reaches jumpHeight under this gravity: height 2 and gravity 10
    // give the square root of 40, about 6.3.
    return std::sqrt(2.0f * jumpHeight * gravity);
}

// Leaves the state and the clip alone; the next walk or run step on the ground sets them.
Routine KittenController::DelayOnAnim(float seconds) {
    co_await WaitSeconds{seconds};
    isWater = false;
    for (GameObject* o : attackingObjects)
        if (o) o->SetActive(false);
}

// Puts the hero back to idle itself, so the reaction ends even if no gait step follows at once.
Routine KittenController::hittedToWalk(float seconds) {
    co_await WaitSeconds{seconds};
    isWater = false;
    _characterState = CharacterState::Idle;
    crossFade(idle);
    cueGait(0.0f);
}

std::string KittenController::chosenAttack() const {
    // An empty clip list gives no clip and a lock of no length, rather than a bad index.
    if (aniCounter < 0 || aniCounter >= static_cast<int>(AttackAnimations.size())) return {};
    return AttackAnimations[static_cast<std::size_t>(aniCounter)];
}

float KittenController::attackLength(const std::string& clip) const {
    return anim ? anim->clipLength(clip) : 0.0f;
}

void KittenController::crossFade(const AnimationClip* clip) {
    if (clip) crossFade(clip->name);
}

void KittenController::crossFade(const std::string& clip) {
    if (anim && !clip.empty()) anim->CrossFade(clip);
}

void KittenController::cueGait(float speed) {
    if (!animator_) return;
    animator_->SetFloat(cues().speed, speed);
    // A gait is the hero on its feet, unless it is still rising from a take-off: the ground
    // it left is reported touched for a step or so after a jump.
    if (!toldAirborne_) return;
    // With the default height and gravity, the hero counts as still rising above about 3.2 units
    // per second.
    if (rb && rb->velocity().y > 0.5f * CalculateJumpVerticalwalkSpeed()) return;
    animator_->SetFloat(cues().airborne, 0.0f);
    toldAirborne_ = false;
}

void KittenController::cueJump() {
    if (!animator_) return;
    animator_->SetFloat(cues().airborne, 1.0f);
    toldAirborne_ = true;
    animator_->SetTrigger(cues().jump);
}

void KittenController::cueAttack() {
    if (!animator_) return;
    // The attack stops the hero in its tracks: once its clip is over the hero stands until a
    // step sets a gait again.
    animator_->SetFloat(cues().speed, 0.0f);
    // The index goes in before the trigger, so it is already current when the machine reacts.
    animator_->SetFloat(cues().attackIndex, static_cast<float>(aniCounter));
    animator_->SetTrigger(cues().attack);
}

void KittenController::cueHit() {
    if (!animator_) return;
    animator_->SetFloat(cues().speed, 0.0f);
    animator_->SetTrigger(cues().hit);
}

// isWater is registered as a static field because all heroes share one value.
void KittenController::describe(TypeBuilder<KittenController>& t) {
    t.field("AttackSounds", &KittenController::AttackSounds)
        .field("aniCounter", &KittenController::aniCounter)
        .field("attackingObjects", &KittenController::attackingObjects)
        .field("AttackAnimations", &KittenController::AttackAnimations)
        .field("HittedPlayerAnim", &KittenController::HittedPlayerAnim)
        .field("anim", &KittenController::anim)
        .field("run", &KittenController::run)
        .field("walk", &KittenController::walk)
        .field("idle", &KittenController::idle)
        .field("falling", &KittenController::falling)
        .field("walkSpeed", &KittenController::walkSpeed)
        .field("runSpeed", &KittenController::runSpeed)
        .field("gravity", &KittenController::gravity)
        .field("maxVelocityChange", &KittenController::maxVelocityChange)
        .field("canJump", &KittenController::canJump)
        .field("jumpHeight", &KittenController::jumpHeight)
        .field("onlyJumpOnUntagged", &KittenController::onlyJumpOnUntagged)
        .field("footStepSound", &KittenController::footStepSound)
        .field("runFootStepSeconds", &KittenController::runFootStepSeconds)
        .field("walkFootStepSeconds", &KittenController::walkFootStepSeconds)
        .field("footStepTimer", &KittenController::footStepTimer)
        .field("audioSource", &KittenController::audioSource)
        .field("grounded", &KittenController::grounded)
        .field("rb", &KittenController::rb)
        .staticField("isWater", &KittenController::isWater)
        .field("velocity", &KittenController::velocity)
        .field("velocityChange", &KittenController::velocityChange)
        .field("_characterState", &KittenController::_characterState)
        .handler("Attack", &KittenController::Attack)
        .handler("hittedPlyer", &KittenController::hittedPlyer);
}

}  // namespace pounce::game
