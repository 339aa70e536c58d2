#include <memory>

#include "engine/engine.h"
#include "kits/ads/mobile_ads.h"
#include "kits/ads/video_ads.h"
#include "kits/kit_setup.h"

namespace pounce {

// The ads SDKs have no component types of their own: the game's components call them.
void registerAdsKit() {}

void installAdsKit(Engine& engine) {
    engine.addSystem(std::make_unique<ads::MobileAdsSystem>(engine));
    engine.addSystem(std::make_unique<ads::VideoAdsSystem>(engine));
}

}  // namespace pounce
