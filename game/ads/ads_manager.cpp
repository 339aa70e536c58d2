/*
 * Drives both ad SDKs for a scene and holds at most one interstitial and one banner at a time.
 * start sets the SDKs up and requests the first interstitial, and full-screen ads are then shown
 * only once they report loaded or ready. A new request replaces the held object, and onDestroy
 * releases whatever is still held. Banner calls go through the shared banner functions, where a
 * request must come before a show has any effect.
 */
#include "game/ads/ads_manager.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "game/ads/banner_ad.h"
#include "kits/ads/video_ads.h"

namespace pounce::game {

adsManager* adsManager::find() {
    GameObject* adds = Object::Find("adds");
    return adds ? adds->getComponent<adsManager>() : nullptr;
}

void adsManager::start() {
    ads::MobileAds::Initialize(Appid);
    // Comes after MobileAds::Initialize, so that the first load starts on an SDK that has its app
    // id.
    RequestInterstitial();
    ads::VideoAds::Initialize(VexaGameId, VexaTestMode);
}

void adsManager::RequestInterstitial() {
    if (interstitial_)
        interstitial_->Destroy();  // the replaced one is released (it may be on screen)
    interstitial_ = std::make_unique<ads::InterstitialAd>(interstialid);
    interstitial_->LoadAd(ads::AdRequest::Builder().Build());
}

void adsManager::VexaJust() {
    if (ads::VideoAds::IsReady()) ads::VideoAds::Show();
}

void adsManager::AdmobVexaShow() {
    if (interstitial_ && interstitial_->IsLoaded()) {
        interstitial_->Show();
        // Requests the next ad at once, so that a later call can find one loaded. The return then
        // keeps a video from following the interstitial.
        RequestInterstitial();
        return;
    }
    if (ads::VideoAds::IsReady()) ads::VideoAds::Show();
}

void adsManager::ShowInterstial() {
    // Unlike AdmobVexaShow, this neither falls back to a video nor requests a replacement.
    if (interstitial_ && interstitial_->IsLoaded()) interstitial_->Show();
}

void adsManager::RequestBanner() {
    banner::request(bannerView_, bannerid);
}
void adsManager::ShowBannerAd() {
    banner::show(bannerView_.get());
}
void adsManager::DestroyBannerAd() {
    banner::destroy(bannerView_);
}

void adsManager::onDestroy() {
    if (interstitial_) interstitial_->Destroy();
    interstitial_.reset();
    banner::destroy(bannerView_);
}

bool adsManager::interstitialLoaded() const {
    return interstitial_ && interstitial_->IsLoaded();
}
bool adsManager::bannerShowing() const {
    return bannerView_ && bannerView_->IsShowing();
}

void adsManager::describe(TypeBuilder<adsManager>& t) {
    t.field("VexaGameId", &adsManager::VexaGameId)
        .field("VexaTestMode", &adsManager::VexaTestMode)
        .field("Appid", &adsManager::Appid)
        .field("bannerid", &adsManager::bannerid)
        .field("interstialid", &adsManager::interstialid)
        .property("interstitialLoaded", &adsManager::interstitialLoaded)
        .property("bannerShowing", &adsManager::bannerShowing)
        .handler("RequestInterstitial", &adsManager::RequestInterstitial)
        .handler("VexaJust", &adsManager::VexaJust)
        .handler("AdmobVexaShow", &adsManager::AdmobVexaShow)
        .handler("ShowInterstial", &adsManager::ShowInterstial)
        .handler("RequestBanner", &adsManager::RequestBanner)
        .handler("ShowBannerAd", &adsManager::ShowBannerAd)
        .handler("DestroyBannerAd", &adsManager::DestroyBannerAd);
}

}  // namespace pounce::game
