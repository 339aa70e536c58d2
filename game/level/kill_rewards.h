#pragma once
// What the game adds to the deaths of the packages' characters: an enemy AI death counts as a
// kill, pays 30 coins and is cleared away; a shooter-kit ragdoll death with a death sound pays
// 30 coins and says so on screen.
namespace pounce::game {

inline constexpr int kCoinsPerKill = 30;
inline constexpr float kCorpseSeconds = 3.0f;

// Installs both additions into the packages' death handling (once, at start-up).
void installKillRewards();

}  // namespace pounce::game
