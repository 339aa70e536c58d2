#pragma once
// The one component through which menus and levels show full-screen ads: an interstitial of the
// mobile ads SDK when one is loaded, else a video of the video ads SDK when one is ready.
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/describe.h"
#include "game/state/full_screen_ads.h"
#include "kits/ads/mobile_ads.h"

namespace pounce::game {

class adsManager : public Component, public FullScreenAds {
  public:
    std::string VexaGameId;
    bool VexaTestMode = true;
    std::string Appid;
    std::string bannerid;
    std::string interstialid;

    // The ad manager on the running scene's object named "adds", looked up at each call; null
    // when the scene has none.
    static adsManager* find();

    void start() override;
    void RequestInterstitial();
    void VexaJust();
    void AdmobVexaShow() override;
    void ShowInterstial();
    void RequestBanner();
    void ShowBannerAd();
    void DestroyBannerAd();
    void onDestroy() override;

    static void describe(TypeBuilder<adsManager>& t);

    // The SDK objects this manager holds (`interstitial` and `bannerView`). A
    // replaced one, and the ones held when the manager goes with its scene, are released.
    const ads::InterstitialAd* interstitial() const { return interstitial_.get(); }
    const ads::BannerView* bannerView() const { return bannerView_.get(); }
    // For scripts: whether the current interstitial is loaded; whether the banner is showing.
    bool interstitialLoaded() const;
    bool bannerShowing() const;

  private:
    std::unique_ptr<ads::InterstitialAd> interstitial_;
    std::unique_ptr<ads::BannerView> bannerView_;
};

}  // namespace pounce::game
