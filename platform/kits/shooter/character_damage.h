#pragma once
// A character of the shooter kit that takes damage: hit points, and a death that is either a
// ragdoll (the limbs under the character take over) or a plain one (the character goes away).
// The kit's weapons and blasts reach it as a damage receiver.
#include <functional>

#include <glm/vec3.hpp>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/describe.h"
#include "kits/shooter/damage.h"

namespace pounce {

class Rigidbody;

class CharacterDamage : public Component, public DamageReceiver {
  public:
    float hitPoints = 100.0f;
    bool ragdollDeath = true;             // false: the plain death
    const AudioClip* dieSound = nullptr;  // played where the character died
    float removeBodyDelay = 10.0f;        // seconds of game time the ragdoll stays

    // A hit. Counts only while the hit points are above 0, so a character dies once.
    void ApplyDamage(float damage, glm::vec3 attackDir = glm::vec3(0.0f),
                     glm::vec3 attackerPos = glm::vec3(0.0f), Transform* attacker = nullptr,
                     bool isPlayer = false, bool isExplosion = false, Rigidbody* hitBody = nullptr,
                     float bodyForce = 0.0f);
    bool isDead() const { return dead_; }

    void TakeDamage(const DamageHit& hit) override;
    bool takesDamage() const override { return hitPoints > 0.0f; }

    // The game's addition to the ragdoll death of characters that have a death sound: runs just
    // before that sound plays. Set once at start-up.
    struct DeathHooks {
        std::function<void(CharacterDamage&)> beforeRagdollDeathSound;
    };
    static DeathHooks& deathHooks();

    static void describe(TypeBuilder<CharacterDamage>& t);

  private:
    void RagDollDie(glm::vec3 push, Rigidbody* hitBody);
    void Die();
    void playDieSound();

    bool dead_ = false;
};

}  // namespace pounce
