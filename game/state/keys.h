#pragma once
// Every preference key of the game, by name and kind, with its first-start value. No other
// file spells a key.
#include <string_view>

namespace pounce::game::keys {

// Currency.
inline constexpr std::string_view coins = "coins";  // int, 0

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
