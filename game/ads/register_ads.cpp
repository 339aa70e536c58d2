/*
 * Adds the ad components to the one shared registry, each under a string that matches its class
 * name exactly, including case.
 */
#include "engine/registry.h"
#include "game/ads/ads_manager.h"
#include "game/ads/ads_script.h"
#include "game/ads/banner_ad.h"
#include "game/ads/rewarded_videos.h"
#include "game/game_setup.h"

namespace pounce::game {

void registerAdsTypes() {
    Registry& r = Registry::instance();
    r.add<adsManager>("adsManager");
    r.add<bannerAd>("bannerAd");
    r.add<AdsScript>("AdsScript");
    r.add<RewardedVideos>("RewardedVideos");
}

}  // namespace pounce::game
