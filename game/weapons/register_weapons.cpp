#include "engine/registry.h"
#include "game/game_setup.h"
#include "game/weapons/weapon_selection.h"

namespace pounce::game {

void registerWeaponTypes() {
    Registry::instance().add<weaponSelection>("weaponSelection");
}

}  // namespace pounce::game
