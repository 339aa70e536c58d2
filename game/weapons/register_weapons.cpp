/*
 * Enters this directory's weapon components in the process-wide registry, each under a string
 * spelled exactly like its class.
 */
#include "engine/registry.h"
#include "game/game_setup.h"
#include "game/weapons/activator_gunner.h"
#include "game/weapons/ammo_count.h"
#include "game/weapons/selection_menu.h"
#include "game/weapons/weapon_icons_manager.h"
#include "game/weapons/weapon_panel.h"
#include "game/weapons/weapon_perchase.h"
#include "game/weapons/weapon_selection.h"
#include "game/weapons/weapon_selector.h"

namespace pounce::game {

void registerWeaponTypes() {
    // The strings are separate from the C++ names, so renaming a class leaves its string as it
    // was; anything that looks a type up by string depends on these.
    Registry& r = Registry::instance();
    r.add<weaponSelection>("weaponSelection");
    r.add<weaponPerchase>("weaponPerchase");
    r.add<SelectionMenu>("SelectionMenu");
    r.add<WeaponSelector>("WeaponSelector");
    r.add<weaponPanel>("weaponPanel");
    r.add<activatorGunner>("activatorGunner");
    r.add<AmmoCount>("AmmoCount");
    r.add<WeaponIconsManager>("WeaponIconsManager");
}

}  // namespace pounce::game
