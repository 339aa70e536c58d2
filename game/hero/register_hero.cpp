#include "game/game_setup.h"

namespace pounce::game {

void registerHeroTypes() {}

}  // namespace pounce::game
