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

// Values that mark ownership, compared exactly.
inline constexpr std::string_view ownedTrue = "true";
inline constexpr std::string_view ownedEquiped = "EQUIPED";
inline constexpr std::string_view neverShowHelp = "HELP";

}  // namespace pounce::game::keys
