#include "game/game_setup.h"

namespace pounce::game {

void registerLevelTypes() {}

}  // namespace pounce::game
