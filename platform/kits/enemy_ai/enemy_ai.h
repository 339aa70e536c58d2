#pragma once
// An enemy of the enemy AI package: health and a health bar, a behaviour kind, movement toward
// the player on the navigation mesh, melee attacks at a set range and rate, and death handling
// (an animated or a ragdoll death). A game extends the death handling through deathHooks().
// Its clips play on its animation player; a state machine on it, when it has one, hears the same
// decisions as its "Speed" (0 standing, 1 on the move) and its "Attack", "Hit" and "Death"
// triggers, and shows them.
#include <functional>
#include <span>
#include <string>

#include <glm/vec3.hpp>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/describe.h"
#include "kits/enemy_ai/enemy_types.h"

namespace pounce {

class Animation;
class Animator;
class AudioSource;
class EnemyAiSystem;
class Image;
class NavMeshAgent;

class EnemyAI : public Component {
  public:
    enum class State { Idle, Chasing, Attacking, Following, Dead };

    AIBehavior behavior = AIBehavior::Aggressive;
    int startingHealth = 50;
    int health = 50;       // set to startingHealth when the enemy is created
    Ref<Image> healthBar;  // its fill shows health / startingHealth
    float healthBarFadeSeconds = 1.0f;

    int attackDamage = 5;
    float attackRange = 1.6f;     // reach of a hit, from centre to centre on the ground plane
    float attackInterval = 1.5f;  // seconds of game time in reach between two hits; the
                                  // first comes half an interval after closing in
    float detectionRange = 60.0f;
    float cautiousRange = 12.0f;  // a cautious enemy closes in only this near, or once hurt
    float followDistance = 3.0f;  // companions and pets keep this close to the player
    float moveSpeed = 3.0f;       // used when the enemy has no navigation agent

    bool useRagdoll = false;  // ragdoll death: the limbs under the enemy take the hit's force

    const AnimationClip* idleClip = nullptr;
    const AnimationClip* walkClip = nullptr;
    const AnimationClip* attackClip = nullptr;
    const AnimationClip* hitClip = nullptr;
    const AnimationClip* deathClip = nullptr;
    const AudioClip* attackSound = nullptr;
    const AudioClip* hurtSound = nullptr;
    const AudioClip* deathSound = nullptr;
    // The state machine that shows it; when unset, the one on the enemy or below it.
    Ref<Animator> animator;

    // A hit. A dead enemy ignores it; one whose health ends at 0 or less dies.
    void Damage(int amount, AttackerType attackerType, GameObject* attacker, int ragdollForce);

    bool isDead() const { return dead_; }
    State state() const { return state_; }
    std::string stateName() const;
    AttackerType lastAttackerType() const { return lastAttackerType_; }
    // Who dealt the last hit (a weapon, a hero, a rocket), while it exists.
    GameObject* lastAttacker() const { return lastAttacker_.get(); }

    // The game's additions to every enemy's death handling: `deathStarted` runs before anything
    // else, `deathFinished` after the package's own death steps. Set once at start-up.
    struct DeathHooks {
        std::function<void(EnemyAI&)> deathStarted;
        std::function<void(EnemyAI&)> deathFinished;
    };
    static DeathHooks& deathHooks();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    static void describe(TypeBuilder<EnemyAI>& t);

  private:
    GameObject* findPlayer();
    void hunt(GameObject& player, float distance, float dt);
    void follow(GameObject& player, float distance, float dt);
    void moveToward(glm::vec3 destination, float distance, float stopAt, float dt);
    void stop();
    void face(glm::vec3 point);
    void strike(GameObject& player);
    void die(GameObject* attacker, int ragdollForce);
    void ragdollDeath(GameObject* attacker, int ragdollForce);
    void refreshHealthBar();
    void play(const AnimationClip* clip, bool restart = false);
    void moving(bool on);
    void cue(int trigger);
    void sound(const AudioClip* clip);
    Routine fadeHealthBar(float seconds);

    EnemyAiSystem* system_ = nullptr;
    Animation* anim_ = nullptr;
    AudioSource* audio_ = nullptr;
    NavMeshAgent* agent_ = nullptr;
    Handle<GameObject> player_;  // used when no system keeps the player for everyone
    float playerSearchIn_ = 0.0f;
    glm::vec3 lastDestination_{1e9f};
    float attackTimer_ = 0.0f;
    bool provoked_ = false;
    bool dead_ = false;
    State state_ = State::Idle;
    AttackerType lastAttackerType_ = AttackerType::Other;
    Handle<GameObject> lastAttacker_;
};

std::span<const char* const> enumNames(EnemyAI::State);

}  // namespace pounce
