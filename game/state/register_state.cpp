/*
 * Adds the scene-loading components to the shared type registry, each under its class name.
 */
#include "engine/registry.h"
#include "game/game_setup.h"
#include "game/state/scene_loaders.h"

namespace pounce::game {

void registerStateTypes() {
    Registry& r = Registry::instance();
    r.add<LevelLoader>("LevelLoader");
    r.add<ProgressSceneLoader>("ProgressSceneLoader");
    r.add<loadlevel>("loadlevel");
}

}  // namespace pounce::game
