/*
 * Reaches the ad manager by asking the object for the interface type, with nothing cached between
 * calls.
 */
#include "game/state/full_screen_ads.h"

#include "engine/engine.h"
#include "engine/game_object.h"

namespace pounce::game {

FullScreenAds* FullScreenAds::find() {
    GameObject* adds = Object::Find("adds");
    return adds ? adds->getComponent<FullScreenAds>() : nullptr;
}

}  // namespace pounce::game
