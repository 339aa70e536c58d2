#include "game/game_setup.h"

namespace pounce::game {

void registerWeaponTypes() {}

}  // namespace pounce::game
