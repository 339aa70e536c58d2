/*
 * Answers by linear search over kShopWeapons. Returned rows point into that constant table, so
 * they stay valid; ownership is read from the store at each call.
 */
#include "game/weapons/shop_weapons.h"

#include "engine/prefs/preference_store.h"

namespace pounce::game {

const ShopWeapon* shopWeaponByKey(std::string_view key, std::string_view ownedValue) {
    for (const ShopWeapon& w : kShopWeapons)
        if (w.key == key && w.ownedValue == ownedValue) return &w;
    return nullptr;
}

// The first match wins: "Modern M4" returns the purchase panels' row, ahead of the selector's.
const ShopWeapon* shopWeaponByLabel(std::string_view label) {
    for (const ShopWeapon& w : kShopWeapons)
        if (w.label == label) return &w;
    return nullptr;
}

std::string_view heroWeaponOf(std::string_view key, std::string_view ownedValue,
                              std::string_view fallback) {
    const ShopWeapon* w = shopWeaponByKey(key, ownedValue);
    return w ? w->heroWeapon : fallback;
}

// One match is enough: "MP5" has three rows, one per shop, each with its own key.
bool ownedInAnyShop(std::string_view heroWeapon) {
    for (const ShopWeapon& w : kShopWeapons)
        if (w.heroWeapon == heroWeapon && PlayerPrefs::GetString(w.key) == w.ownedValue)
            return true;
    return false;
}

}  // namespace pounce::game
