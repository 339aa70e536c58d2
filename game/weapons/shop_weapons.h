#pragma once
// Which of the hero's weapon objects each shop item is, and how the shop marks it owned. The
// three shops keep their ownership as they always have (their own keys, their own values, as
// text); the level reads this table to carry every weapon that any shop holds as owned. The
// pistol (the hero's M1911) and the rocket launcher are carried from the start and are not here,
// nor is the weapon screen's knife, which no key records.
#include <array>
#include <string_view>

#include "game/state/keys.h"

namespace pounce::game {

struct ShopWeapon {
    std::string_view shop;        // as the trace names it
    std::string_view label;       // the item's name as the shop's screen shows it
    std::string_view key;         // the shop's ownership key
    std::string_view ownedValue;  // what the key holds once owned, compared exactly
    std::string_view heroWeapon;  // the weapon object under the hero's weapon holder
};

inline constexpr std::string_view kWeaponScreenShop = "weapon screen";
inline constexpr std::string_view kPanelsShop = "purchase panels";
inline constexpr std::string_view kSelectorShop = "weapon selector";

// The weapon screen's "Machine Gun" is stored under "IsKatana" but sold as a machine gun: the
// player paid for the name on the screen, so it is the hero's Minigun; its "BOW" is the hero's
// Crossbow.
inline constexpr std::array<ShopWeapon, 16> kShopWeapons{{
    {kWeaponScreenShop, "MP5", keys::IsMp5, keys::ownedTrue, "MP5"},
    {kWeaponScreenShop, "M4", keys::IsM4, keys::ownedTrue, "M4"},
    {kWeaponScreenShop, "AK47", keys::IsAk47, keys::ownedTrue, "AK47"},
    {kWeaponScreenShop, "SHOT GUN", keys::Isshotgun, keys::ownedEquiped, "Shotgun"},
    {kWeaponScreenShop, "Sniper Rifle", keys::IsSniper, keys::ownedTrue, "Sniper"},
    {kWeaponScreenShop, "Machine Gun", keys::IsKatana, keys::ownedTrue, "Minigun"},
    {kWeaponScreenShop, "BOW", keys::IsBow, keys::ownedTrue, "Crossbow"},
    {kPanelsShop, "Modern MP5", keys::panels::weponmp5, keys::panels::owned, "MP5"},
    {kPanelsShop, "Modern M4", keys::panels::weponm6, keys::panels::owned, "M4"},
    {kPanelsShop, "Modern Sniper", keys::panels::weponsniper, keys::panels::owned, "Sniper"},
    {kPanelsShop, "Modern AK-47", keys::panels::weponAk, keys::panels::owned, "AK47"},
    {kSelectorShop, "Modern SHOT GUN", keys::selector::Shotgun, keys::selector::Eqshot, "Shotgun"},
    {kSelectorShop, "Modern M4", keys::selector::M4, keys::selector::Eqm4, "M4"},
    {kSelectorShop, "Modern SNIPER", keys::selector::Sniper, keys::selector::Eqsniper, "Sniper"},
    {kSelectorShop, "Modern AK47", keys::selector::Ak47, keys::selector::Eqak, "AK47"},
    {kSelectorShop, "Modern MP5", keys::selector::MP5, keys::selector::Eqmp, "MP5"},
}};

// The row of the item a shop stores under `key` as `ownedValue`, or null.
const ShopWeapon* shopWeaponByKey(std::string_view key, std::string_view ownedValue);
// The row of the item whose shop label is `label` (labels differ from shop to shop), or null.
const ShopWeapon* shopWeaponByLabel(std::string_view label);
// The hero weapon a shop item is, by its ownership: `fallback` for an item not in the table.
std::string_view heroWeaponOf(std::string_view key, std::string_view ownedValue,
                              std::string_view fallback);
// Whether any shop's key holds its owned value for this hero weapon.
bool ownedInAnyShop(std::string_view heroWeapon);

}  // namespace pounce::game
