/*
 * Calls the seven subsystem registration functions in turn, state types first and character types
 * last.
 */
#include "game/game_setup.h"

namespace pounce::game {

void registerGameTypes() {
    registerStateTypes();
    registerAdsTypes();
    registerMenuTypes();
    registerWeaponTypes();
    registerLevelTypes();
    registerHeroTypes();
    registerCharacterTypes();
}

}  // namespace pounce::game
