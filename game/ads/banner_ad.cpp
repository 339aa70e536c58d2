/*
 * Keeps the request, load and release steps of a banner as free functions on a pointer the caller
 * owns, and runs them from a component. A request comes first, then a show; destroy empties the
 * pointer, so a later show does nothing until the next request.
 */
#include "game/ads/banner_ad.h"

#include "engine/registry.h"

namespace pounce::game {

namespace banner {

void request(std::unique_ptr<ads::BannerView>& view, const std::string& adUnitId) {
    // The old banner has to go through its Destroy call; assigning the new view alone would drop
    // it without one.
    destroy(view);
    view = std::make_unique<ads::BannerView>(adUnitId, ads::AdSize::Banner, ads::AdPosition::Top);
}

void show(ads::BannerView* view) {
    if (view) view->LoadAd(ads::AdRequest::Builder().Build());
}

void destroy(std::unique_ptr<ads::BannerView>& view) {
    if (!view) return;
    view->Destroy();
    view.reset();
}

}  // namespace banner

void bannerAd::start() {
    RequestBanner();
    ShowBannerAd();
}

void bannerAd::RequestBanner() {
    banner::request(bannerView_, bannerid);
}
void bannerAd::ShowBannerAd() {
    banner::show(bannerView_.get());
}
void bannerAd::DestroyBannerAd() {
    banner::destroy(bannerView_);
}
void bannerAd::onDestroy() {
    banner::destroy(bannerView_);
}
bool bannerAd::bannerShowing() const {
    return bannerView_ && bannerView_->IsShowing();
}

void bannerAd::describe(TypeBuilder<bannerAd>& t) {
    t.field("bannerid", &bannerAd::bannerid)
        .property("bannerShowing", &bannerAd::bannerShowing)
        .handler("RequestBanner", &bannerAd::RequestBanner)
        .handler("ShowBannerAd", &bannerAd::ShowBannerAd)
        .handler("DestroyBannerAd", &bannerAd::DestroyBannerAd);
}

}  // namespace pounce::game
