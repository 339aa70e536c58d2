#pragma once
// The weapon selection screen's fixed catalogue of nine weapons, by weapon index.
#include <array>
#include <string_view>

#include "game/state/keys.h"

namespace pounce::game {

struct CatalogueWeapon {
    std::string_view name;          // shown on the screen
    std::string_view ownershipKey;  // empty: always owned
    std::string_view ownedValue;    // what the key holds once bought
    float damage, force, range, fireRate;
    std::string_view purchaseLog;  // written after a purchase; empty: nothing
};

inline constexpr std::array<CatalogueWeapon, 9> kWeaponCatalogue{{
    {"Pistol", "", "", 75, 200, 100, 0.097f, ""},
    {"MP5", keys::IsMp5, keys::ownedTrue, 27, 250, 100, 0.097f, "MP5 got it"},
    {"M4", keys::IsM4, keys::ownedTrue, 35, 250, 100, 0.101f, ""},
    {"AK47", keys::IsAk47, keys::ownedTrue, 35, 250, 100, 0.101f, ""},
    {"SHOT GUN", keys::Isshotgun, keys::ownedEquiped, 30, 300, 100, 1.0f, "SHOT GUN"},
    {"Sniper Rifle", keys::IsSniper, keys::ownedTrue, 500, 250, 1000, 0.7f, ""},
    {"Machine Gun", keys::IsKatana, keys::ownedTrue, 100, 600, 2, 0.75f, ""},
    {"BOW", keys::IsBow, keys::ownedTrue, 35, 200, 250, 0.4f, ""},
    {"KNIFE", "", "", 35, 300, 1.65f, 0.55f, ""},
}};

// The index that Back wraps to from the pistol, whatever the scene's weapon count.
inline constexpr int kBackWrapIndex = 6;

}  // namespace pounce::game
