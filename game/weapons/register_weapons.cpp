#include "engine/registry.h"
#include "game/game_setup.h"
#include "game/weapons/selection_menu.h"
#include "game/weapons/weapon_perchase.h"
#include "game/weapons/weapon_selection.h"
#include "game/weapons/weapon_selector.h"

namespace pounce::game {

void registerWeaponTypes() {
    Registry& r = Registry::instance();
    r.add<weaponSelection>("weaponSelection");
    r.add<weaponPerchase>("weaponPerchase");
    r.add<SelectionMenu>("SelectionMenu");
    r.add<WeaponSelector>("WeaponSelector");
}

}  // namespace pounce::game
