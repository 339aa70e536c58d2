/*
 * Runs one enemy from spawn to corpse. Each frame update finds the player, measures the ground
 * distance and hands over to hunt or follow, which choose the state, the movement and the clip;
 * strike passes hits to receivers on the player. Damage comes from outside, and once health is
 * used up it leads to die, after which update and Damage return at once. Clips, animator cues and
 * sounds go through small helpers that do nothing when their part is absent, so an enemy may lack
 * any of them.
 */
#include "kits/enemy_ai/enemy_ai.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "kits/enemy_ai/enemy_ai_system.h"
#include "navigation/nav_mesh_agent.h"
#include "physics/box_collider.h"
#include "physics/collider.h"
#include "physics/rigidbody.h"

namespace pounce {

namespace {
constexpr std::array<const char*, 5> kBehaviorNames{"Passive", "Cautious", "Companion",
                                                    "Aggressive", "Pet"};
constexpr std::array<const char*, 3> kAttackerNames{"Player", "AI", "Other"};
// Indexed by the numeric value of EnemyAI::State in stateName, so the order here must match the
// enumerators.
constexpr std::array<const char*, 5> kStateNames{"Idle", "Chasing", "Attacking", "Following",
                                                 "Dead"};
constexpr float kRepathDistance = 0.25f;  // the player moved this far: ask for a new path
// Game seconds between tag searches while findPlayer has no player of its own.
constexpr float kPlayerSearchSeconds = 1.0f;

// The state machine's parameter ids, worked out once.
struct Cues {
    int speed = Animator::StringToHash("Speed");
    int attack = Animator::StringToHash("Attack");
    int hit = Animator::StringToHash("Hit");
    int death = Animator::StringToHash("Death");
};
const Cues& cues() {
    // Built on the first call and shared by all enemies, so the names are hashed once and not on
    // each cue.
    static const Cues ids;
    return ids;
}

// Drops height, so ranges and headings are measured on the ground plane.
glm::vec3 flat(glm::vec3 v) {
    return {v.x, 0.0f, v.z};
}
}  // namespace

std::span<const char* const> enumNames(AIBehavior) {
    return kBehaviorNames;
}
std::span<const char* const> enumNames(AttackerType) {
    return kAttackerNames;
}
std::span<const char* const> enumNames(EnemyAI::State) {
    return kStateNames;
}

EnemyAI::DeathHooks& EnemyAI::deathHooks() {
    // One set of hooks serves all enemies. An unset hook is an empty function, which die tests
    // before calling.
    static DeathHooks hooks;
    return hooks;
}

std::string EnemyAI::stateName() const {
    return kStateNames[static_cast<int>(state_)];
}

// Looks up the parts the other methods use. system_ must be set before onEnable can register the
// enemy, and health must be reset before the bar is drawn from it.
void EnemyAI::awake() {
    health = startingHealth;
    system_ = Engine::current().system<EnemyAiSystem>();
    anim_ = getComponent<Animation>();
    if (!anim_) anim_ = gameObject().getComponentInChildren<Animation>(true);
    // An animator that is already assigned wins; then one on the enemy itself, then one below it.
    if (!animator) animator = getComponent<Animator>();
    if (!animator) animator = gameObject().getComponentInChildren<Animator>(true);
    audio_ = getComponent<AudioSource>();
    agent_ = getComponent<NavMeshAgent>();
    attackTimer_ = attackInterval * 0.5f;
    refreshHealthBar();
}

void EnemyAI::onEnable() {
    if (system_) system_->add(this);
}

void EnemyAI::onDisable() {
    // Registration follows the enabled state, not life: die itself leaves this component enabled.
    if (system_) system_->remove(this);
}

GameObject* EnemyAI::findPlayer() {
    if (system_) return system_->player();
    // Without the package's system each enemy keeps its own lookup, retried now and then.
    if (GameObject* p = player_.get(); p && p->activeInHierarchy()) return p;
    // The countdown starts at 0, so the first call searches at once; later searches wait out the
    // full second, during which there is no player and the enemy idles.
    playerSearchIn_ -= Time::deltaTime();
    if (playerSearchIn_ > 0.0f) return nullptr;
    playerSearchIn_ = kPlayerSearchSeconds;
    player_ = Handle<GameObject>(Object::FindWithTag("Player"));
    return player_.get();
}

void EnemyAI::update() {
    if (dead_) return;
    const float dt = Time::deltaTime();
    // With no game time passing, the pose, state and attack timer stay as they are.
    if (dt <= 0.0f) return;
    GameObject* player = findPlayer();
    if (!player || behavior == AIBehavior::Passive) {
        stop();
        state_ = State::Idle;
        play(idleClip);
        moving(false);
        return;
    }
    // Height is left out: a player 4 units away and 3 units up counts as 4, not 5.
    const float distance =
        glm::length(flat(player->transform().position() - transform().position()));
    if (isHostile(behavior))
        hunt(*player, distance, dt);
    else
        follow(*player, distance, dt);
}

void EnemyAI::hunt(GameObject& player, float distance, float dt) {
    // detectionRange caps every case. With the defaults, a cautious enemy ignores a player at 30
    // until it is hurt, then gives chase, yet at 61 it stays idle even when hurt. provoked_ is
    // never cleared, so one hit is remembered for life.
    const bool engaged = distance <= detectionRange && (behavior == AIBehavior::Aggressive ||
                                                        provoked_ || distance <= cautiousRange);
    if (!engaged) {
        stop();
        state_ = State::Idle;
        attackTimer_ = attackInterval * 0.5f;
        play(idleClip);
        moving(false);
        return;
    }
    if (distance > attackRange) {
        state_ = State::Chasing;
        // Closing in again winds the next hit up to half an interval.
        attackTimer_ = attackInterval * 0.5f;
        // Aims inside the reach, 1.28 for a range of 1.6, so the enemy doesn't halt right on the
        // edge and flip between chasing and attacking.
        moveToward(player.transform().position(), distance, attackRange * 0.8f, dt);
        play(walkClip);
        moving(true);
        return;
    }
    stop();
    face(player.transform().position());
    state_ = State::Attacking;
    moving(false);
    attackTimer_ += dt;
    if (attackTimer_ >= attackInterval) {
        // Subtracting keeps the overshoot, so the average rate holds at uneven frame times. With
        // an interval of 1.5 the timer enters at 0.75, the first hit falls 0.75 seconds later, and
        // a timer of 1.52 carries 0.02 over. At most one hit lands per frame.
        attackTimer_ -= attackInterval;
        strike(player);
    }
}

void EnemyAI::follow(GameObject& player, float distance, float dt) {
    state_ = State::Following;
    if (distance > followDistance) {
        moveToward(player.transform().position(), distance, followDistance, dt);
        play(walkClip);
        moving(true);
    } else {
        stop();
        play(idleClip);
        moving(false);
    }
}

// Uses the agent when it is on the mesh; without one, or when it refuses the destination, walks
// straight ahead. distance must be the ground distance to destination, because the straight walk
// divides by it to get a unit direction.
void EnemyAI::moveToward(glm::vec3 destination, float distance, float stopAt, float dt) {
    if (agent_ && agent_->isActiveAndEnabled() && agent_->isOnNavMesh()) {
        agent_->stoppingDistance = stopAt;
        agent_->isStopped = false;
        // A new path only once the player has moved on: path searches are the costly part.
        const glm::vec3 d = destination - lastDestination_;
        // lastDestination_ starts at 1e9, so the first chase asks for a path. The hasPath test
        // asks again when the path is gone though the player stood still.
        if (glm::dot(d, d) <= kRepathDistance * kRepathDistance && agent_->hasPath()) return;
        if (agent_->SetDestination(destination)) {
            lastDestination_ = destination;
            return;
        }
    }
    face(destination);
    const glm::vec3 here = transform().position();
    // The step is cut so it can't pass stopAt: at distance 3.02 with stopAt 3, a full step of 0.05
    // becomes 0.02.
    const float step = std::min(moveSpeed * dt, std::max(0.0f, distance - stopAt));
    if (step <= 0.0f || distance <= 0.0f) return;
    const glm::vec3 dir = flat(destination - here) / distance;
    transform().setPosition(here + dir * step);
    lastDestination_ = destination;
}

void EnemyAI::stop() {
    if (agent_ && agent_->isActiveAndEnabled()) agent_->isStopped = true;
}

void EnemyAI::face(glm::vec3 point) {
    const glm::vec3 to = flat(point - transform().position());
    // Standing on the point gives no direction, so the present heading is kept.
    if (glm::dot(to, to) < 1e-8f) return;
    // Yaw 0 looks along +z, and a point along +x gives 90 degrees. The new rotation replaces any
    // pitch or roll.
    const float yaw = std::atan2(to.x, to.z);
    transform().setRotation(glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)));
}

void EnemyAI::strike(GameObject& player) {
    play(attackClip, true);
    cue(cues().attack);
    sound(attackSound);
    // A copy: a receiver may add or remove components as it takes the hit.
    const auto receivers = player.implementersOf<EnemyAttackReceiver>();
    for (const auto& [component, receiver] : receivers) {
        // An earlier receiver may have removed this component during the same hit, and the copied
        // list still holds it.
        if (component->pendingRemoval()) continue;
        receiver->onEnemyAttack(attackDamage, *this);
    }
}

void EnemyAI::Damage(int amount, AttackerType attackerType, GameObject* attacker,
                     int ragdollForce) {
    // The corpse keeps its place for a while; hits on it must not kill it again.
    if (dead_) return;
    health -= amount;
    lastAttackerType_ = attackerType;
    lastAttacker_ = Handle<GameObject>(attacker);
    provoked_ = true;
    refreshHealthBar();
    // Exactly 0 is fatal: 5 health less a hit of 5 dies. The fatal hit skips the hurt clip and
    // sound.
    if (health <= 0) {
        die(attacker, ragdollForce);
        return;
    }
    play(hitClip, true);
    cue(cues().hit);
    sound(hurtSound);
}

void EnemyAI::die(GameObject* attacker, int ragdollForce) {
    // At this point isDead is still false and the agent and colliders are untouched, so the hook
    // sees the enemy as it was when hit.
    if (auto& started = deathHooks().deathStarted) started(*this);
    dead_ = true;
    state_ = State::Dead;
    if (agent_) agent_->setEnabled(false);  // the body leaves the crowd where it fell
    // Either way the body is seen to fall: a ragdoll's limbs are bodies of their own, while
    // its model lies down as its death clip shows.
    moving(false);
    cue(cues().death);
    if (useRagdoll) {
        ragdollDeath(attacker, ragdollForce);
    } else {
        play(deathClip, true);
        for (Collider* c : gameObject().getComponents<Collider>())
            c->setEnabled(false);
    }
    sound(deathSound);
    if (healthBar) startRoutine(fadeHealthBar(healthBarFadeSeconds));
    // Runs within the same Damage call, so the health bar fade has yet to play out.
    if (auto& finished = deathHooks().deathFinished) finished(*this);
}

void EnemyAI::ragdollDeath(GameObject* attacker, int ragdollForce) {
    if (anim_) {
        anim_->Stop();
        anim_->setEnabled(false);
    }
    // The limbs collide through objects of their own; the body's hit box goes.
    for (BoxCollider* c : gameObject().getComponents<BoxCollider>())
        c->setEnabled(false);
    // Backwards is the fallback when there is no attacker, or one at the same ground position,
    // where normalizing would divide by zero.
    glm::vec3 push = transform().forward() * -1.0f;
    if (attacker) {
        const glm::vec3 away = flat(transform().position() - attacker->transform().position());
        if (glm::dot(away, away) > 1e-8f) push = glm::normalize(away);
    }
    for (auto& child : gameObject().children()) {
        for (Rigidbody* limb : child->getComponentsInChildren<Rigidbody>(true)) {
            // Must come before the force, since a kinematic body doesn't respond to forces.
            limb->setIsKinematic(false);
            limb->AddForce(push * static_cast<float>(ragdollForce), ForceMode::Force);
        }
    }
}

void EnemyAI::refreshHealthBar() {
    // A startingHealth of 0 would divide by zero below. Otherwise 20 of 50 fills 0.4.
    if (!healthBar || startingHealth <= 0) return;
    healthBar->setFillAmount(static_cast<float>(health) / static_cast<float>(startingHealth));
}

Routine EnemyAI::fadeHealthBar(float seconds) {
    // The image may be destroyed while the routine waits between frames, so the handle is tested
    // again on each turn.
    Handle<Image> bar(healthBar);
    const float from = bar ? bar->color.a : 0.0f;
    for (float t = 0.0f; bar && t < seconds; t += Time::deltaTime()) {
        // Scales from the bar's own alpha: 0.8 fading over 1 second stands at 0.6 after 0.25.
        bar->color.a = from * (1.0f - t / seconds);
        co_await NextFrame{};
    }
    // The loop stops short of zero, and doesn't run at all for a fade of 0 seconds, so the end
    // value is set here.
    if (bar) bar->color.a = 0.0f;
}

// Idle and walk clips are requested every frame and blend in; attack, hit and death pass restart
// and cut in directly.
void EnemyAI::play(const AnimationClip* clip, bool restart) {
    if (!anim_ || !clip) return;
    if (restart)
        anim_->Play(clip->name);
    else
        anim_->CrossFade(clip->name);
}

void EnemyAI::moving(bool on) {
    if (animator) animator->SetFloat(cues().speed, on ? 1.0f : 0.0f);
}

void EnemyAI::cue(int trigger) {
    if (animator) animator->SetTrigger(trigger);
}

void EnemyAI::sound(const AudioClip* clip) {
    if (audio_ && clip) audio_->PlayOneShot(clip);
}

// The last two entries are bound to getters, so state reads as a name such as Chasing.
void EnemyAI::describe(TypeBuilder<EnemyAI>& t) {
    t.field("behavior", &EnemyAI::behavior)
        .field("startingHealth", &EnemyAI::startingHealth)
        .field("health", &EnemyAI::health)
        .field("healthBar", &EnemyAI::healthBar)
        .field("healthBarFadeSeconds", &EnemyAI::healthBarFadeSeconds)
        .field("attackDamage", &EnemyAI::attackDamage)
        .field("attackRange", &EnemyAI::attackRange)
        .field("attackInterval", &EnemyAI::attackInterval)
        .field("detectionRange", &EnemyAI::detectionRange)
        .field("cautiousRange", &EnemyAI::cautiousRange)
        .field("followDistance", &EnemyAI::followDistance)
        .field("moveSpeed", &EnemyAI::moveSpeed)
        .field("useRagdoll", &EnemyAI::useRagdoll)
        .field("idleClip", &EnemyAI::idleClip)
        .field("walkClip", &EnemyAI::walkClip)
        .field("attackClip", &EnemyAI::attackClip)
        .field("hitClip", &EnemyAI::hitClip)
        .field("deathClip", &EnemyAI::deathClip)
        .field("attackSound", &EnemyAI::attackSound)
        .field("hurtSound", &EnemyAI::hurtSound)
        .field("deathSound", &EnemyAI::deathSound)
        .field("animator", &EnemyAI::animator)
        .property("dead", &EnemyAI::isDead)
        .property("state", &EnemyAI::stateName);
}

}  // namespace pounce
