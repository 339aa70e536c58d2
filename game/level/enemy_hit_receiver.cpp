/*
 * Turns a shooter-kit hit into whole points of damage on the EnemyAI found at awake; without that
 * component, hits are ignored.
 */
#include "game/level/enemy_hit_receiver.h"

#include <cmath>

#include "engine/game_object.h"
#include "kits/enemy_ai/enemy_ai.h"

namespace pounce::game {

void EnemyHitReceiver::awake() {
    enemy_ = getComponent<EnemyAI>();
}

bool EnemyHitReceiver::takesDamage() const {
    EnemyAI* e = enemy_;
    return e && !e->isDead();
}

void EnemyHitReceiver::TakeDamage(const DamageHit& hit) {
    EnemyAI* e = enemy_;
    if (!e) return;
    const int amount = static_cast<int>(std::lround(hit.amount));
    // Halves round away from zero, so 0.5 deals 1 point and 0.4 ends here.
    if (amount <= 0) return;
    e->Damage(amount, hit.byPlayer ? AttackerType::Player : AttackerType::Other, hit.attacker,
              static_cast<int>(std::lround(hit.force)));
}

}  // namespace pounce::game
