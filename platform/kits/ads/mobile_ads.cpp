/*
 * Each ad object shares one record with the system. The game's calls go through request, show and
 * release, which set the record's state and time stamps; frameUpdate later steps each tracked
 * record and fires the rewarded callbacks. A record goes from Idle to Loading, then to Loaded or
 * Failed, and a shown ad on to Showing and Closed; a new LoadAd starts it over at Loading. Release
 * only marks the record, and frameUpdate drops it from the list after the frame's steps.
 */
#include "kits/ads/mobile_ads.h"

#include <algorithm>

#include "engine/engine.h"

namespace pounce::ads {

namespace {

// Slack for rounding in the clock: a load requested at 2.0 with loadSeconds 1.0 is due at
// 2.9999999999 instead of waiting one more frame.
constexpr double kEpsilon = 1e-9;

// Looked up on every call and null when no engine is current. Callers check, so an ad object can
// be built and destroyed without an engine.
MobileAdsSystem* sdk() {
    Engine* e = Engine::currentOrNull();
    return e ? e->system<MobileAdsSystem>() : nullptr;
}

// Without a system the record is still made, so the ad object always has one, but nothing tracks
// it and no frame will step it.
std::shared_ptr<detail::MobileAd> makeAd(AdKind kind, std::string adUnitId) {
    auto ad = std::make_shared<detail::MobileAd>();
    ad->kind = kind;
    ad->adUnitId = std::move(adUnitId);
    if (MobileAdsSystem* s = sdk()) s->track(ad);
    return ad;
}

// Clears owner on both paths, because the record can outlive the RewardedAd it points to: the
// system may still hold it in ads_.
void releaseAd(detail::MobileAd& ad) {
    // Destroy followed by the destructor comes here twice; the second pass must not trace another
    // ad.destroy.
    if (ad.released) return;
    if (MobileAdsSystem* s = sdk()) {
        s->release(ad);
    } else {
        ad.released = true;
        ad.owner = nullptr;
    }
}

void traceAd(Engine& engine, const char* name, const detail::MobileAd& ad,
             nlohmann::json extra = nlohmann::json::object()) {
    nlohmann::json data = {{"kind", adKindName(ad.kind)}, {"adUnit", ad.adUnitId}};
    // A key in extra replaces a base field of the same name.
    for (auto& [k, v] : extra.items())
        data[k] = v;
    engine.trace().event(name, std::move(data));
}

const char* const kNoFill = "No fill";
const char* const kNotReady = "The ad is not ready to be shown.";

}  // namespace

const AdSize AdSize::Banner{320, 50};

const char* adKindName(AdKind k) {
    switch (k) {
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::Banner:
            return "banner";
        case AdKind::Rewarded:
            return "rewarded";
    }
    return "?";
}

// ---- the game's calls ----

void MobileAds::Initialize(const std::string& appId) {
    if (MobileAdsSystem* s = sdk()) s->initialize(appId);
}

InterstitialAd::InterstitialAd(std::string adUnitId)
    : ad_(makeAd(AdKind::Interstitial, std::move(adUnitId))) {}
InterstitialAd::~InterstitialAd() {
    Destroy();
}

void InterstitialAd::LoadAd(const AdRequest&) {
    // A load during a show is dropped, since request would overwrite Showing and the show would
    // never reach its close. A Loaded ad may be requested again and is then not loaded until the
    // new load completes.
    if (ad_->released || ad_->state == detail::MobileAd::State::Showing) return;
    if (MobileAdsSystem* s = sdk()) s->request(*ad_);
}
bool InterstitialAd::IsLoaded() const {
    return !ad_->released && ad_->state == detail::MobileAd::State::Loaded;
}
void InterstitialAd::Show() {
    if (!IsLoaded()) return;
    if (MobileAdsSystem* s = sdk()) s->show(*ad_);
}
void InterstitialAd::Destroy() {
    releaseAd(*ad_);
}

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : ad_(makeAd(AdKind::Banner, std::move(adUnitId))) {
    ad_->size = size;
    ad_->position = position;
}
BannerView::~BannerView() {
    Destroy();
}

void BannerView::LoadAd(const AdRequest&) {
    // A banner on screen is in state Loaded, not Showing, so reloading is allowed; IsShowing is
    // false until the new load completes.
    if (ad_->released) return;
    if (MobileAdsSystem* s = sdk()) s->request(*ad_);
}
void BannerView::Destroy() {
    releaseAd(*ad_);
}
bool BannerView::IsShowing() const {
    return !ad_->released && ad_->state == detail::MobileAd::State::Loaded;
}

RewardedAd::RewardedAd(std::string adUnitId)
    : RewardedAd(makeAd(AdKind::Rewarded, std::move(adUnitId))) {}
// The public constructor makes the record first and delegates here, so the event references can
// bind to lists inside it. They are declared before ad_ and so bind while ad is still set; moving
// the pointer leaves the record where it is.
RewardedAd::RewardedAd(std::shared_ptr<detail::MobileAd> ad)
    : OnAdLoaded(ad->events.loaded),
      OnAdFailedToLoad(ad->events.failedToLoad),
      OnAdOpening(ad->events.opening),
      OnAdFailedToShow(ad->events.failedToShow),
      OnUserEarnedReward(ad->events.userEarnedReward),
      OnAdClosed(ad->events.closed),
      ad_(std::move(ad)) {
    // A raw pointer to this object, valid because the class can't be copied or moved and release
    // clears it.
    ad_->owner = this;
}
RewardedAd::~RewardedAd() {
    Destroy();
}

void RewardedAd::LoadAd(const AdRequest&) {
    if (ad_->released || ad_->state == detail::MobileAd::State::Showing) return;
    if (MobileAdsSystem* s = sdk()) s->request(*ad_);
}
bool RewardedAd::IsLoaded() const {
    return !ad_->released && ad_->state == detail::MobileAd::State::Loaded;
}
void RewardedAd::Show() {
    if (ad_->released) return;
    MobileAdsSystem* s = sdk();
    if (!s) return;
    if (IsLoaded()) {
        s->show(*ad_);
    } else {
        // Also counts a Show made while the ad is already showing. Two calls in frame 7 give a
        // count of 2, and both are reported in frame 8; a further call in frame 8 before the
        // update moves failFrame on, so all three wait for frame 9.
        ad_->showFailures += 1;  // reported at the next frame
        ad_->failFrame = Engine::current().time().frameCount;
    }
}
void RewardedAd::Destroy() {
    releaseAd(*ad_);
}

// ---- the network ----

void MobileAdsSystem::setFill(AdKind kind, Fill fill) {
    if (kind == AdKind::Interstitial) interstitialFill_ = fill;
    if (kind == AdKind::Rewarded) rewardedFill_ = fill;
}

Fill MobileAdsSystem::fill(AdKind kind) const {
    switch (kind) {
        case AdKind::Interstitial:
            return interstitialFill_;
        case AdKind::Rewarded:
            return rewardedFill_;
        case AdKind::Banner:
            break;
    }
    return Fill::Network;
}

void MobileAdsSystem::setReward(double amount, std::string type) {
    reward_ = {std::move(type), amount};
}

// Released records can stay in ads_ until frameUpdate erases them, so being in the list is not
// enough.
int MobileAdsSystem::liveAds(AdKind kind) const {
    return static_cast<int>(std::count_if(ads_.begin(), ads_.end(), [kind](const auto& a) {
        return a->kind == kind && !a->released;
    }));
}

int MobileAdsSystem::loadedAds(AdKind kind) const {
    return static_cast<int>(std::count_if(ads_.begin(), ads_.end(), [kind](const auto& a) {
        return a->kind == kind && !a->released && a->state == detail::MobileAd::State::Loaded;
    }));
}

void MobileAdsSystem::initialize(const std::string& appId) {
    initialized_ = true;
    appId_ = appId;
    engine_.trace().event("ad.init", {{"sdk", "mobile"}, {"appId", appId}});
}

void MobileAdsSystem::track(const std::shared_ptr<detail::MobileAd>& ad) {
    ads_.push_back(ad);
}

// Restarts the wait whatever the state was: a second request at 4.5, after one at 4.0, completes
// at 5.5 on the default network, and both are counted.
void MobileAdsSystem::request(detail::MobileAd& ad) {
    ad.state = detail::MobileAd::State::Loading;
    ad.since = engine_.time().unscaledTime;
    ad.sinceFrame = engine_.time().frameCount;
    if (ad.kind == AdKind::Interstitial) counters_.interstitialRequests += 1;
    if (ad.kind == AdKind::Rewarded) counters_.rewardedRequests += 1;
    if (ad.kind == AdKind::Banner) counters_.bannerRequests += 1;
    traceAd(engine_, "ad.request", ad);
}

void MobileAdsSystem::show(detail::MobileAd& ad) {
    ad.state = detail::MobileAd::State::Showing;
    ad.since = engine_.time().unscaledTime;
    ad.sinceFrame = engine_.time().frameCount;
    // A record can be loaded and shown again, and each show needs its own opening callback.
    ad.opened = false;
    // Copied at the start of the show, so a setReward during it affects later shows only.
    ad.reward = reward_;
    if (ad.kind == AdKind::Interstitial) counters_.interstitialShown += 1;
    if (ad.kind == AdKind::Rewarded) counters_.rewardedShown += 1;
    traceAd(engine_, "ad.show", ad);
}

void MobileAdsSystem::release(detail::MobileAd& ad) {
    if (ad.released) return;
    ad.released = true;
    ad.owner = nullptr;
    ad.showFailures = 0;
    // A banner has no timed end, so it closes here. Other kinds keep their state, which lets step
    // carry a Showing ad to its close.
    if (ad.kind == AdKind::Banner) ad.state = detail::MobileAd::State::Closed;
    traceAd(engine_, "ad.destroy", ad);
}

bool MobileAdsSystem::loadDue(const detail::MobileAd& ad, Fill f) const {
    if (f == Fill::Network) return engine_.time().unscaledTime >= ad.since + loadSeconds - kEpsilon;
    return engine_.time().frameCount > ad.sinceFrame;
}

void MobileAdsSystem::step(detail::MobileAd& ad) {
    using State = detail::MobileAd::State;
    // A callback may destroy the RewardedAd, which nulls owner. This is tested before each
    // dereference of owner and, inside emit, before each subscriber.
    auto goOn = [&ad] { return !ad.released && ad.owner != nullptr; };
    const bool rewarded = ad.kind == AdKind::Rewarded;
    const long long frame = engine_.time().frameCount;

    if (rewarded && ad.showFailures > 0 && frame > ad.failFrame) {
        // The count is zeroed before the callbacks run, so a failed Show made from one of them is
        // reported in a later frame instead of extending this loop.
        for (int n = std::exchange(ad.showFailures, 0); n > 0 && goOn(); --n) {
            traceAd(engine_, "ad.show.fail", ad, {{"message", kNotReady}});
            ad.events.failedToShow.emit(goOn, *ad.owner, AdErrorEventArgs{kNotReady});
        }
    }

    if (ad.state == State::Loading) {
        // Read at every step, not at the request, so setFill also decides loads that are already
        // pending.
        const Fill f = fill(ad.kind);
        if (!loadDue(ad, f)) return;
        if (f == Fill::Unready) {
            // Set before the callback, so that a LoadAd made from OnAdFailedToLoad isn't
            // overwritten. Loaded is set early below for the same reason: OnAdLoaded may call
            // Show.
            ad.state = State::Failed;
            traceAd(engine_, "ad.load", ad, {{"ok", false}, {"message", kNoFill}});
            if (rewarded && goOn())
                ad.events.failedToLoad.emit(goOn, *ad.owner, AdErrorEventArgs{kNoFill});
            return;
        }
        ad.state = State::Loaded;
        traceAd(engine_, "ad.load", ad, {{"ok", true}});
        if (ad.kind == AdKind::Banner) {
            counters_.bannerShown += 1;
            traceAd(engine_, "ad.show", ad);  // a loaded banner shows itself
        }
        if (rewarded && goOn()) ad.events.loaded.emit(goOn, *ad.owner, AdEventArgs{});
        return;
    }

    if (ad.state == State::Showing) {
        if (rewarded && !ad.opened && frame > ad.sinceFrame) {
            ad.opened = true;
            traceAd(engine_, "ad.open", ad);
            if (goOn()) ad.events.opening.emit(goOn, *ad.owner, AdEventArgs{});
        }
        // Opening and closing can share a step: shown at 3.0, with the next frame at 4.2, a
        // rewarded ad opens above and closes here. The check on opened keeps the reward from
        // coming before the opening.
        if (engine_.time().unscaledTime < ad.since + showSeconds - kEpsilon ||
            (rewarded && !ad.opened))
            return;
        if (rewarded) {
            traceAd(engine_, "ad.reward", ad,
                    {{"amount", ad.reward.Amount}, {"type", ad.reward.Type}});
            if (goOn()) ad.events.userEarnedReward.emit(goOn, *ad.owner, ad.reward);
        }
        // Until this line the state is Showing, so a LoadAd from OnUserEarnedReward is ignored,
        // while one from OnAdClosed starts a new load.
        ad.state = State::Closed;
        traceAd(engine_, "ad.close", ad);
        if (rewarded && goOn()) ad.events.closed.emit(goOn, *ad.owner, AdEventArgs{});
    }
}

void MobileAdsSystem::frameUpdate(double) {
    // Callbacks may create ads (they join the end of the list) or release them.
    for (std::size_t i = 0; i < ads_.size(); ++i) {
        // Held by value, since a new ad may reallocate ads_ during step; the record stays alive
        // until step returns.
        std::shared_ptr<detail::MobileAd> ad = ads_[i];
        if (ad->released && ad->state != detail::MobileAd::State::Showing) continue;
        step(*ad);
    }
    // Erasing waits until the loop is over, so the index skips nobody. A released ad that closed
    // in this frame goes now.
    std::erase_if(ads_, [](const std::shared_ptr<detail::MobileAd>& a) {
        return a->released && a->state != detail::MobileAd::State::Showing;
    });
}

}  // namespace pounce::ads
