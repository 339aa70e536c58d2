#pragma once
// bannerAd: a top banner of the mobile ads SDK, requested and shown on the component's first
// frame. The banner rules are shared with adsManager's banner handlers.
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/describe.h"
#include "kits/ads/mobile_ads.h"

namespace pounce::game {

namespace banner {
// A banner view for `adUnitId` with the SDK's standard size at the top of the screen, in place
// of (and releasing) the one in `view`; it loads nothing.
void request(std::unique_ptr<ads::BannerView>& view, const std::string& adUnitId);
// Loads `view` with a request with no options; a loaded banner shows itself. Null: nothing.
void show(ads::BannerView* view);
// Destroys the banner in `view`, if any.
void destroy(std::unique_ptr<ads::BannerView>& view);
}  // namespace banner

class bannerAd : public Component {
  public:
    std::string bannerid;

    void start() override;
    void RequestBanner();
    void ShowBannerAd();
    void DestroyBannerAd();
    // A banner left behind when the scene goes is released with it.
    void onDestroy() override;

    const ads::BannerView* bannerView() const { return bannerView_.get(); }
    bool bannerShowing() const;

    static void describe(TypeBuilder<bannerAd>& t);

  private:
    std::unique_ptr<ads::BannerView> bannerView_;
};

}  // namespace pounce::game
