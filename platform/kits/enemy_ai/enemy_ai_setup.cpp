/*
 * Registers the enemy component and adds the system that enemies look up once, in awake(), so the
 * system has to be installed before they wake.
 */
#include "engine/engine.h"
#include "engine/registry.h"
#include "kits/enemy_ai/enemy_ai.h"
#include "kits/enemy_ai/enemy_ai_system.h"
#include "kits/kit_setup.h"

namespace pounce {

void registerEnemyAiKit() {
    Registry::instance().add<EnemyAI>("EnemyAI");
}

void installEnemyAiKit(Engine& engine) {
    engine.addSystem(std::make_unique<EnemyAiSystem>());
}

}  // namespace pounce
