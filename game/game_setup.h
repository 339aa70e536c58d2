#pragma once
// Registers every game component type with the engine's registry. Each subsystem folder
// defines its own function.

namespace pounce::game {

void registerGameTypes();

void registerStateTypes();
void registerAdsTypes();
void registerMenuTypes();
void registerWeaponTypes();
void registerLevelTypes();
void registerHeroTypes();
void registerCharacterTypes();

}  // namespace pounce::game
