#include "engine/registry.h"
#include "game/game_setup.h"
#include "game/weapons/activator_gunner.h"
#include "game/weapons/ammo_count.h"
#include "game/weapons/weapon_icons_manager.h"
#include "game/weapons/weapon_panel.h"
#include "game/weapons/weapon_selection.h"

namespace pounce::game {

void registerWeaponTypes() {
    Registry::instance().add<weaponSelection>("weaponSelection");
    Registry::instance().add<weaponPanel>("weaponPanel");
    Registry::instance().add<activatorGunner>("activatorGunner");
    Registry::instance().add<AmmoCount>("AmmoCount");
    Registry::instance().add<WeaponIconsManager>("WeaponIconsManager");
}

}  // namespace pounce::game
