#pragma once
// Every preference key of the game, by name and kind, with its first-start value. No other
// file spells a key.
#include <string_view>

namespace pounce::game::keys {

// Currency.
// int, 0. Change it only through progress::addCoins and progress::spendCoins (state/progress.h):
// they keep the balance between 0 and the integer maximum. Read it with progress::coinBalance.
inline constexpr std::string_view coins = "coins";

// Level progress.
inline constexpr std::string_view currlevel1 = "currlevel1";      // int, 0
inline constexpr std::string_view totalenemies = "totalenemies";  // int, 0
inline constexpr std::string_view LenghtEnimes = "LenghtEnimes";  // int, 0; nothing writes it

// Sound and control settings.
inline constexpr std::string_view Sound = "Sound";              // int, 0; 1 on
inline constexpr std::string_view Music = "Music";              // int, 0; 1 on
inline constexpr std::string_view AudioToggle = "AudioToggle";  // int, absent until a level starts
inline constexpr std::string_view sens = "sens";                // float, 0
inline constexpr std::string_view smooth = "smooth";            // float, 0
inline constexpr std::string_view Mode = "Mode";                // string: "Auto" or "Manual"
inline constexpr std::string_view NeverShow = "NeverShow";      // string; "HELP" hides the help

// Weapon selection screen ownership (string; "true", the shotgun "EQUIPED").
inline constexpr std::string_view IsMp5 = "IsMp5";
inline constexpr std::string_view IsM4 = "IsM4";
inline constexpr std::string_view IsAk47 = "IsAk47";
inline constexpr std::string_view Isshotgun = "Isshotgun";
inline constexpr std::string_view IsSniper = "IsSniper";
inline constexpr std::string_view IsKatana = "IsKatana";
inline constexpr std::string_view IsBow = "IsBow";

// Character selection (int). The carousels, the shop and the 2D strip take these as the
// defaults of their key fields; a scene may name other keys.
inline constexpr std::string_view SelectedIndex = "SelectedIndex";      // carousel position
inline constexpr std::string_view SelectedIndex2D = "SelectedIndex2D";  // flat row position
inline constexpr std::string_view Player = "Player";  // the shop's chosen index; nothing reads it
inline constexpr std::string_view Money = "Money";    // the shop's balance, 4200 when absent
// A shop item's ownership key is scene-set (0 locked, 1 owned); a 2D character's unlock state
// is its name followed by this suffix (read only when present).
inline constexpr std::string_view unlockSuffix = "_unlock";

// Purchase panels: the highlighted slot, shared by both panels (int, 0), and the panels'
// ownership (string, "True" with a capital T once bought; nothing writes "weponAk").
namespace panels {
inline constexpr std::string_view count = "count";
inline constexpr std::string_view weponmp5 = "weponmp5";
inline constexpr std::string_view weponm6 = "weponm6";
inline constexpr std::string_view weponsniper = "weponsniper";
inline constexpr std::string_view weponAk = "weponAk";
inline constexpr std::string_view owned = "True";
}  // namespace panels

// Weapon selector ownership (string, each weapon its own marker). "MP5" and "M1911" are
// stored on every start of the selector; nothing writes "Ak47". "Shotgun" and "Sniper" are
// also names of the in-level loadout's integer keys: the selector's text under them does not
// arm the hero.
namespace selector {
inline constexpr std::string_view MP5 = "MP5";
inline constexpr std::string_view M1911 = "M1911";
inline constexpr std::string_view M4 = "M4";
inline constexpr std::string_view Sniper = "Sniper";
inline constexpr std::string_view Shotgun = "Shotgun";
inline constexpr std::string_view Ak47 = "Ak47";
inline constexpr std::string_view Eqmp = "Eqmp";
inline constexpr std::string_view Eqm1 = "Eqm1";
inline constexpr std::string_view Eqm4 = "Eqm4";
inline constexpr std::string_view Eqsniper = "Eqsniper";
inline constexpr std::string_view Eqshot = "Eqshot";
inline constexpr std::string_view Eqak = "Eqak";
}  // namespace selector

// In-level loadout (int; exactly 1 grants the weapon in the level; nothing writes them).
// "Shotgun" and "Sniper" also hold the weapon selector's text, which grants nothing here.
namespace loadout {
inline constexpr std::string_view Shotgun = "Shotgun";
inline constexpr std::string_view Thumper = "Thumper";
inline constexpr std::string_view Slugger = "Slugger";
inline constexpr std::string_view Pdr = "Pdr";
inline constexpr std::string_view M64c = "M64c";
inline constexpr std::string_view Sniper = "Sniper";
inline constexpr std::string_view Minigun = "Minigun";
inline constexpr std::string_view Smg = "Smg";
inline constexpr std::string_view Revolver = "Revolver";
inline constexpr std::string_view Pulser = "Pulser";
inline constexpr std::string_view Crossbow = "Crossbow";
inline constexpr int granted = 1;
}  // namespace loadout

// The fire modes stored under "Mode".
inline constexpr std::string_view modeAuto = "Auto";
inline constexpr std::string_view modeManual = "Manual";

// Values that mark ownership, compared exactly.
inline constexpr std::string_view ownedTrue = "true";
inline constexpr std::string_view ownedEquiped = "EQUIPED";
inline constexpr std::string_view neverShowHelp = "HELP";

}  // namespace pounce::game::keys
