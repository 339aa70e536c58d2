#pragma once
// The hero's health. Enemies of the enemy AI package damage it through their attacks, which
// also lower the hit points of the shooter kit's player on the hero (its health bar); the level
// controller reads it for its game-over test.
#include "engine/component.h"
#include "engine/describe.h"
#include "engine/event.h"
#include "kits/enemy_ai/enemy_types.h"

namespace pounce {
class ShooterPlayer;
}

namespace pounce::game {

class PlayerHealth : public Component, public EnemyAttackReceiver {
  public:
    int CurrentHealth = 100;  // may go below 0
    Event DamageEvent;        // after every damage
    Event DeathEvent;         // from PlayerDeath

    // No guard at 0: every damaging call at or below 0 fires DeathEvent again.
    void DamagePlayer(int DamageAmount);
    void PlayerDeath();

    void awake() override;
    void onEnemyAttack(int damage, EnemyAI& attacker) override;

    static void describe(TypeBuilder<PlayerHealth>& t);

  private:
    Ref<ShooterPlayer> kitPlayer_;
};

}  // namespace pounce::game
