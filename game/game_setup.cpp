#include "game/game_setup.h"

namespace pounce::game {

void registerGameTypes() {
    registerStateTypes();
    registerAdsTypes();
    registerMenuTypes();
    registerWeaponTypes();
    registerLevelTypes();
    registerHeroTypes();
}

}  // namespace pounce::game
