#include "game/game_setup.h"

namespace pounce::game {

void registerStateTypes() {}

}  // namespace pounce::game
