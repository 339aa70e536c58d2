#include "game/game_setup.h"

namespace pounce::game {

void registerAdsTypes() {}

}  // namespace pounce::game
