#include "engine/registry.h"
#include "game/game_setup.h"
#include "game/hero/kitten_controller.h"

namespace pounce::game {

void registerHeroTypes() {
    Registry::instance().add<KittenController>("KittenController");
}

}  // namespace pounce::game
