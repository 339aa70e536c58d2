#include "game/game_setup.h"

namespace pounce::game {

void registerMenuTypes() {}

}  // namespace pounce::game
