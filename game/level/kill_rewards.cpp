#include "game/level/kill_rewards.h"

#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "game/level/level_controller.h"
#include "game/level/level_spawner.h"
#include "game/state/progress.h"
#include "kits/enemy_ai/enemy_ai.h"
#include "kits/message/screen_message.h"
#include "kits/shooter/character_damage.h"

namespace pounce::game {

namespace {
void enemyDeathStarted(EnemyAI&) {
    Level1::death_counter += 1;
}

void enemyDeathFinished(EnemyAI& enemy) {
    progress::addCoins(kCoinsPerKill, true);
    Engine::current().trace().event("kill", {{"count", Level1::death_counter},
                                             {"target", InGamelevleGreen::totalEnemies},
                                             {"coins", progress::coinBalance()}});
    Object::Destroy(&enemy.gameObject(), kCorpseSeconds);
}

void shooterRagdollDeath(CharacterDamage&) {
    progress::addCoins(kCoinsPerKill, false);
    ScreenMessage::Show(std::to_string(kCoinsPerKill) + " coins");
}
}  // namespace

void installKillRewards() {
    EnemyAI::deathHooks() = {enemyDeathStarted, enemyDeathFinished};
    CharacterDamage::deathHooks().beforeRagdollDeathSound = shooterRagdollDeath;
}

}  // namespace pounce::game
