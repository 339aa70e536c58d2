#pragma once
// The scenes on the driver's road by name, as the build lists them.

namespace pounce::app::road {

inline constexpr const char* kMainMenu = "Main Menu";
inline constexpr const char* kGameMenu = "Game menu";
inline constexpr const char* kWeaponScreen = "weaponPannel";
inline constexpr const char* kSelection = "selection";
inline constexpr const char* kPurchasePanels = "Purchase panels";
inline constexpr const char* kWeaponSelector = "Weapon selector";
inline constexpr const char* kHostageLevel = "hostage";

}  // namespace pounce::app::road
