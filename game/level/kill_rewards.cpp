/*
 * installKillRewards puts these functions into the hooks of the two character packages. For an
 * EnemyAI, enemyDeathStarted raises the shared kill counter, while enemyDeathFinished pays, traces
 * the kill and schedules the body's removal. A CharacterDamage death pays and shows a message
 * without touching that counter.
 */
#include "game/level/kill_rewards.h"

#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "game/hero/kitten_controller.h"
#include "game/level/level_controller.h"
#include "game/level/level_spawner.h"
#include "game/state/progress.h"
#include "kits/enemy_ai/enemy_ai.h"
#include "kits/message/screen_message.h"
#include "kits/shooter/character_damage.h"

namespace pounce::game {

namespace {
// What the killing blow came from, for the trace: the hero's own attack objects are its
// claws; a weapon or a rocket goes by its object's name.
std::string killedWith(const EnemyAI& enemy) {
    GameObject* attacker = enemy.lastAttacker();
    if (!attacker) return "unknown";
    if (attacker->getComponent<KittenController>()) return "claws";
    return attacker->name();
}

void enemyDeathStarted(EnemyAI&) {
    // Level1's wave rule and the level controller's cleared test both poll this counter, so one
    // increment can open a wave or end the level.
    Level1::death_counter += 1;
}

void enemyDeathFinished(EnemyAI& enemy) {
    // Paid before the event is built, so the traced balance already includes this kill.
    progress::addCoins(kCoinsPerKill, true);
    Engine::current().trace().event("kill", {{"count", Level1::death_counter},
                                             {"target", InGamelevleGreen::totalEnemies},
                                             {"coins", progress::coinBalance()},
                                             {"weapon", killedWith(enemy)}});
    Object::Destroy(&enemy.gameObject(), kCorpseSeconds);
}

void shooterRagdollDeath(CharacterDamage&) {
    progress::addCoins(kCoinsPerKill, false);
    ScreenMessage::Show(std::to_string(kCoinsPerKill) + " coins");
}
}  // namespace

void installKillRewards() {
    // Assigns the whole set, replacing hooks installed earlier.
    EnemyAI::deathHooks() = {enemyDeathStarted, enemyDeathFinished};
    CharacterDamage::deathHooks().beforeRagdollDeathSound = shooterRagdollDeath;
}

}  // namespace pounce::game
