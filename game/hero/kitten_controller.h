#pragma once
// The hero: on every physics step turns the player's input into movement of its rigid body
// (walk, run, turn, jump, its own gravity) and a melee attack that switches the attack objects
// on for the length of a randomly chosen attack clip. The process-wide attack lock `isWater`
// keeps the hero from starting another attack, walking or running while it is set.
// Each clip it chooses is also told to the hero's state machine, when it has one, as the
// machine's parameters and triggers: the machine's state is what a picture of the hero shows.
#include <span>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/describe.h"
#include "physics/collision_listener.h"

namespace pounce {
class Animation;
class Animator;
class AudioSource;
class Rigidbody;
}  // namespace pounce

namespace pounce::game {

class KittenController : public Component, public CollisionListener {
  public:
    enum class CharacterState { Idle = 0, Walking = 1, Attacking = 2, Running = 3, Jumping = 4 };

    std::vector<const AudioClip*> AttackSounds;
    int aniCounter = 0;
    std::vector<Ref<GameObject>> attackingObjects;
    std::vector<std::string> AttackAnimations;
    const AnimationClip* HittedPlayerAnim = nullptr;
    Ref<Animation> anim;
    const AnimationClip* run = nullptr;
    const AnimationClip* walk = nullptr;
    const AnimationClip* idle = nullptr;
    const AnimationClip* falling = nullptr;
    float walkSpeed = 6.0f;
    float runSpeed = 12.0f;
    float gravity = 10.0f;
    float maxVelocityChange = 10.0f;
    bool canJump = true;
    float jumpHeight = 2.0f;
    bool onlyJumpOnUntagged = true;
    const AudioClip* footStepSound = nullptr;
    float runFootStepSeconds = 0.0f;
    float walkFootStepSeconds = 0.0f;
    float footStepTimer = 0.0f;
    Ref<AudioSource> audioSource;
    bool grounded = false;
    Ref<Rigidbody> rb;
    static inline bool isWater = false;
    glm::vec3 velocity{0.0f};
    glm::vec3 velocityChange{0.0f};
    CharacterState _characterState = CharacterState::Idle;

    static constexpr float kHitReactionSeconds = 1.3f;

    void awake() override;
    void fixedUpdate() override;
    void onCollisionStay(const Collision& collision) override;

    void Attack();
    void hittedPlyer();
    float CalculateJumpVerticalwalkSpeed() const;
    Routine DelayOnAnim(float seconds);
    Routine hittedToWalk(float seconds);

    static void describe(TypeBuilder<KittenController>& t);

  private:
    // Steps of the movement step; each returns whether its condition held.
    void attackFromInput();
    bool runStep(float vertical, float horizontal);
    bool walkStep(float vertical, float horizontal);
    void moveAlongFacing(float speed, float vertical, float horizontal);
    void jumpStep();
    void footstep();
    void crossFade(const AnimationClip* clip);
    void crossFade(const std::string& clip);
    std::string chosenAttack() const;
    float attackLength(const std::string& clip) const;
    // What the state machine hears: the gait (0 standing, kWalkGait, 1 running) on the ground,
    // a jump, the chosen attack, a hit.
    void cueGait(float speed);
    void cueJump();
    void cueAttack();
    void cueHit();

    static constexpr float kWalkGait = 0.5f;
    Ref<Animator> animator_;
    bool toldAirborne_ = false;  // "Airborne" was last set to 1
};

std::span<const char* const> enumNames(KittenController::CharacterState);

}  // namespace pounce::game
