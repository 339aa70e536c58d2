/*
 * Applies one enemy hit to two separate health stores, first CurrentHealth with its events, then
 * the shooter kit's player when the object has one. A direct DamagePlayer call lowers only
 * CurrentHealth.
 */
#include "game/level/player_health.h"

#include "engine/game_object.h"
#include "engine/registry.h"
#include "kits/enemy_ai/enemy_ai.h"
#include "kits/shooter/shooter_player.h"

namespace pounce::game {

void PlayerHealth::DamagePlayer(int DamageAmount) {
    CurrentHealth -= DamageAmount;
    // Listeners already see the lowered value, and on a fatal hit this event comes before
    // DeathEvent.
    DamageEvent.invoke();
    if (CurrentHealth <= 0) PlayerDeath();
}

void PlayerHealth::PlayerDeath() {
    DeathEvent.invoke();
}

void PlayerHealth::awake() {
    kitPlayer_ = getComponent<ShooterPlayer>();
}

void PlayerHealth::onEnemyAttack(int damage, EnemyAI& attacker) {
    DamagePlayer(damage);
    if (ShooterPlayer* p = kitPlayer_)
        p->ApplyDamage(static_cast<float>(damage), &attacker.transform(), true);
}

void PlayerHealth::describe(TypeBuilder<PlayerHealth>& t) {
    t.field("CurrentHealth", &PlayerHealth::CurrentHealth)
        .field("DamageEvent", &PlayerHealth::DamageEvent)
        .field("DeathEvent", &PlayerHealth::DeathEvent)
        .handler("DamagePlayer", &PlayerHealth::DamagePlayer)
        .handler("PlayerDeath", &PlayerHealth::PlayerDeath);
}

}  // namespace pounce::game
