/*
 * Draws one damage value at start and deals it to each matching enemy that enters the trigger, so
 * hits differ between attack objects but not between the hits of one.
 */
#include "game/level/player_attack.h"

#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "kits/enemy_ai/enemy_ai.h"
#include "physics/collider.h"

namespace pounce::game {

void PlayerAttack::start() {
    damage = Random::Range(MinDamage, MaxDamage);
}

void PlayerAttack::onTriggerEnter(Collider& other) {
    // Only the object that carries the enemy counts: ragdoll limbs are objects of their own.
    auto* enemy = other.gameObject().getComponent<EnemyAI>();
    if (!enemy || enemy->behavior != TargetBehavior) return;
    // The root is passed as the attacker, so the enemy is given the whole hero and not this attack
    // object.
    enemy->Damage(damage, AttackerType::Player, gameObject().root(), kRagdollForce);
}

void PlayerAttack::describe(TypeBuilder<PlayerAttack>& t) {
    t.field("TargetBehavior", &PlayerAttack::TargetBehavior)
        .field("damage", &PlayerAttack::damage)
        .field("MinDamage", &PlayerAttack::MinDamage)
        .field("MaxDamage", &PlayerAttack::MaxDamage);
}

}  // namespace pounce::game
