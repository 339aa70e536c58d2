/*
 * When the level starts, two passes over the preference store decide which weapons the hero
 * carries. The first goes through integer grant keys and reaches each weapon through a member of
 * the panel; the second goes through the shops' string keys and finds the weapon by name among the
 * panel's children. Both passes only ever set the carried flag to true, so a weapon named by both,
 * or by several shop rows, ends up the same.
 */
#include "game/weapons/weapon_panel.h"

#include <array>
#include <string_view>

#include "engine/game_object.h"
#include "engine/prefs/preference_store.h"
#include "engine/registry.h"
#include "game/state/keys.h"
#include "game/weapons/shop_weapons.h"
#include "kits/shooter/weapon.h"

namespace pounce::game {

namespace {
// Ties a store key to the panel member that holds its weapon object. The row makes the pairing,
// not the spelling: the Slugger key goes with Sluger, and Pulser with Pluser.
struct Grant {
    std::string_view key;
    Ref<GameObject> weaponPanel::*object;
};
// In the order the keys are tested.
constexpr std::array<Grant, 11> kGrants{{
    {keys::loadout::Shotgun, &weaponPanel::Shotgun},
    {keys::loadout::Thumper, &weaponPanel::Thumper},
    {keys::loadout::Slugger, &weaponPanel::Sluger},
    {keys::loadout::Pdr, &weaponPanel::Pdr},
    {keys::loadout::M64c, &weaponPanel::M64c},
    {keys::loadout::Sniper, &weaponPanel::sniper},
    {keys::loadout::Minigun, &weaponPanel::Minigun},
    {keys::loadout::Smg, &weaponPanel::Smg},
    {keys::loadout::Revolver, &weaponPanel::Revolver},
    {keys::loadout::Pulser, &weaponPanel::Pluser},
    {keys::loadout::Crossbow, &weaponPanel::Crossbow},
}};
}  // namespace

void weaponPanel::start() {
    for (const Grant& g : kGrants) {
        if (PlayerPrefs::GetInt(g.key) != keys::loadout::granted) continue;
        // A row without an object, or an object without a weapon, grants nothing.
        GameObject* object = this->*g.object;
        Weapon* weapon = object ? object->getComponent<Weapon>() : nullptr;
        if (!weapon) continue;
        // Overwritten by each grant, so the last one stands: with only the Shotgun and Crossbow
        // keys granted it ends on the Crossbow's weapon, unless the shop pass below grants
        // another.
        wepn_beh = weapon;
        weapon->carried = true;
    }
    // A weapon bought in any shop is carried: the weapon object of that name beside the others
    // under this panel.
    for (const ShopWeapon& w : kShopWeapons) {
        // Compared with the row's own value, since shops may store different words for a bought
        // weapon.
        if (PlayerPrefs::GetString(w.key) != w.ownedValue) continue;
        GameObject* object = gameObject().findChild(w.heroWeapon);
        Weapon* weapon = object ? object->getComponent<Weapon>() : nullptr;
        if (!weapon) continue;
        wepn_beh = weapon;
        weapon->carried = true;
    }
}

void weaponPanel::describe(TypeBuilder<weaponPanel>& t) {
    t.field("sniper", &weaponPanel::sniper)
        .field("Crossbow", &weaponPanel::Crossbow)
        .field("Pdr", &weaponPanel::Pdr)
        .field("M64c", &weaponPanel::M64c)
        .field("Shotgun", &weaponPanel::Shotgun)
        .field("Minigun", &weaponPanel::Minigun)
        .field("Smg", &weaponPanel::Smg)
        .field("Revolver", &weaponPanel::Revolver)
        .field("Pluser", &weaponPanel::Pluser)
        .field("Sluger", &weaponPanel::Sluger)
        .field("Thumper", &weaponPanel::Thumper)
        .field("wepn_beh", &weaponPanel::wepn_beh);
}

}  // namespace pounce::game
