/*
 * Pays coins for watched ads from two SDKs that report in different ways. The video SDK calls the
 * listener methods, where a finished video pays a fixed sum; the rewarded ad raises events, where
 * the earned amount is turned into whole coins. Both paths end in payReward. start must find the
 * button before it wires up either SDK, and onDestroy undoes the wiring, because both SDKs were
 * given a pointer to this component.
 */
#include "game/ads/rewarded_videos.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "game/state/progress.h"

namespace pounce::game {

namespace {

constexpr int kVideoReward = 500;

// The coins are added before the event is traced, so the balance in the trace is the one after the
// reward.
void payReward(int coins, const char* source) {
    progress::addCoins(coins, false);  // no explicit save
    Engine::current().trace().event(
        "reward", {{"coins", coins}, {"balance", progress::coinBalance()}, {"source", source}});
}

}  // namespace

std::string plainDecimal(double amount) {
    // NaN and the infinities have no decimal digits, and to_chars would spell them differently, so
    // they get their words here.
    if (std::isnan(amount)) return "NaN";
    if (std::isinf(amount)) return amount < 0 ? "-Infinity" : "Infinity";
    // The largest doubles need 309 digits in fixed form and the tiniest a little over 320
    // characters, so this buffer holds any of them.
    char buf[512];
    const auto r = std::to_chars(buf, buf + sizeof buf, amount, std::chars_format::fixed);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::to_string(amount);
}

int truncatedCoins(double amount) {
    // NaN fails both range comparisons below and would reach the cast, so it counts as no coins.
    if (std::isnan(amount)) return 0;
    const double t = std::trunc(amount);
    // Casting a double outside the int range is undefined, so the range is checked first:
    // 3000000000.0 gives 2147483647, while -10.9 truncates to -10. An infinity passes through
    // trunc unchanged and is caught here too.
    if (t >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (t <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(t);
}

void RewardedVideos::start() {
    // 1. The button on this object, interactable as the placement is ready: asked before this
    //    component initialises the SDK.
    myButton = getComponent<Button>();
    if (!myButton) {
        // The original set-up fails at its first step without a button; nothing is set up.
        Debug::LogError("RewardedVideos on \"" + gameObject().path() +
                        "\" needs a button on its own object");
        // Leaves rewardedAd null and no listener registered, so the other methods must test the
        // pointer before they use it.
        return;
    }
    myButton->interactable = ads::VideoAds::IsReady(myPlacementId);
    // 2. Presses show a video; the listener goes quiet if this component is removed first.
    myButton->onClick.addListener([self = Handle<Component>(this)] {
        if (Component* c = self.get(); c && !c->pendingRemoval())
            static_cast<RewardedVideos*>(c)->ShowRewardedVideo();
    });
    // 3, 4. The video ads SDK.
    ads::VideoAds::AddListener(this);
    // The listener is added before this call, so that a ready report raised during initialisation
    // can already reach OnVexaAdsReady.
    ads::VideoAds::Initialize(gameId, true);
    // 5. The rewarded ad.
    adUnitId = RewardedId;
    rewardedAd = std::make_unique<ads::RewardedAd>(adUnitId);
    // 6. Its events, in this order, owned by this component.
    rewardedAd->OnAdLoaded.subscribe(
        this, [this](auto& s, const auto& a) { HandleRewardedAdLoaded(s, a); });
    rewardedAd->OnAdFailedToLoad.subscribe(
        this, [this](auto& s, const auto& a) { HandleRewardedAdFailedToLoad(s, a); });
    rewardedAd->OnAdOpening.subscribe(
        this, [this](auto& s, const auto& a) { HandleRewardedAdOpening(s, a); });
    rewardedAd->OnAdFailedToShow.subscribe(
        this, [this](auto& s, const auto& a) { HandleRewardedAdFailedToShow(s, a); });
    rewardedAd->OnUserEarnedReward.subscribe(
        this, [this](auto& s, const auto& r) { HandleUserEarnedReward(s, r); });
    rewardedAd->OnAdClosed.subscribe(
        this, [this](auto& s, const auto& a) { HandleRewardedAdClosed(s, a); });
    // 7. The one load request this component ever makes.
    rewardedAd->LoadAd(ads::AdRequest::Builder().Build());
}

void RewardedVideos::onDestroy() {
    ads::VideoAds::RemoveListener(this);
    if (rewardedAd) rewardedAd->Destroy();
    rewardedAd.reset();
}

void RewardedVideos::ShowRewardedVideo() {
    if (rewardedAd && rewardedAd->IsLoaded()) {
        rewardedAd->Show();
        return;
    }
    // Reached when the rewarded ad is missing, still loading or failed to load.
    ads::VideoAds::Show(myPlacementId);
}

void RewardedVideos::OnVexaAdsReady(const std::string& placementId) {
    // Reports for other placements are ignored. This enables a button that start left disabled
    // because the placement was not ready yet; nothing in this class disables it again.
    if (placementId == myPlacementId && myButton) myButton->interactable = true;
}

void RewardedVideos::OnVexaAdsDidError(const std::string&) {}
void RewardedVideos::OnVexaAdsDidStart(const std::string&) {}

// Only Finished pays. A skipped video ends silently and a failed one leaves a warning.
void RewardedVideos::OnVexaAdsDidFinish(const std::string&, ads::ShowResult result) {
    switch (result) {
        case ads::ShowResult::Failed:
            Debug::LogWarning("The ad did not finish due to an error.");
            break;
        case ads::ShowResult::Skipped:
            break;
        case ads::ShowResult::Finished:
            payReward(kVideoReward, "video");
            break;
    }
}

void RewardedVideos::HandleRewardedAdLoaded(ads::RewardedAd&, const ads::AdEventArgs&) {
    Debug::Log("HandleRewardedAdLoaded event received");
}

void RewardedVideos::HandleRewardedAdFailedToLoad(ads::RewardedAd&,
                                                  const ads::AdErrorEventArgs& args) {
    Debug::Log("HandleRewardedAdFailedToLoad event received with message: " + args.Message);
}

void RewardedVideos::HandleRewardedAdOpening(ads::RewardedAd&, const ads::AdEventArgs&) {
    Debug::Log("HandleRewardedAdOpening event received");
}

void RewardedVideos::HandleRewardedAdFailedToShow(ads::RewardedAd&,
                                                  const ads::AdErrorEventArgs& args) {
    Debug::Log("HandleRewardedAdFailedToShow event received with message: " + args.Message);
}

void RewardedVideos::HandleRewardedAdClosed(ads::RewardedAd&, const ads::AdEventArgs&) {
    Debug::Log("HandleRewardedAdClosed event received");
}

// The log keeps the exact amount while the payment drops the fraction: 10.9 is logged as "10.9"
// and pays 10.
void RewardedVideos::HandleUserEarnedReward(ads::RewardedAd&, const ads::Reward& reward) {
    Debug::Log("HandleRewardedAdRewarded event received for " + plainDecimal(reward.Amount) + " " +
               reward.Type);
    payReward(truncatedCoins(reward.Amount), "rewarded");
}

bool RewardedVideos::rewardedAdLoaded() const {
    return rewardedAd && rewardedAd->IsLoaded();
}

void RewardedVideos::describe(TypeBuilder<RewardedVideos>& t) {
    // Only the ready callback of the listener is registered as a handler; the callbacks that pay
    // coins are not.
    t.field("adUnitId", &RewardedVideos::adUnitId)
        .field("RewardedId", &RewardedVideos::RewardedId)
        .field("gameId", &RewardedVideos::gameId)
        .field("myButton", &RewardedVideos::myButton)
        .field("myPlacementId", &RewardedVideos::myPlacementId)
        .property("rewardedAdLoaded", &RewardedVideos::rewardedAdLoaded)
        .handler("ShowRewardedVideo", &RewardedVideos::ShowRewardedVideo)
        .handler("OnVexaAdsReady", &RewardedVideos::OnVexaAdsReady);
}

}  // namespace pounce::game
