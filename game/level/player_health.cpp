#include "game/level/player_health.h"

namespace pounce::game {

void PlayerHealth::DamagePlayer(int DamageAmount) {
    CurrentHealth -= DamageAmount;
    DamageEvent.invoke();
    if (CurrentHealth <= 0) PlayerDeath();
}

void PlayerHealth::PlayerDeath() {
    DeathEvent.invoke();
}

void PlayerHealth::onEnemyAttack(int damage, EnemyAI&) {
    DamagePlayer(damage);
}

void PlayerHealth::describe(TypeBuilder<PlayerHealth>& t) {
    t.field("CurrentHealth", &PlayerHealth::CurrentHealth)
        .field("DamageEvent", &PlayerHealth::DamageEvent)
        .field("DeathEvent", &PlayerHealth::DeathEvent)
        .handler("DamagePlayer", &PlayerHealth::DamagePlayer)
        .handler("PlayerDeath", &PlayerHealth::PlayerDeath);
}

}  // namespace pounce::game
