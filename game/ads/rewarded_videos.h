#pragma once
// RewardedVideos: turns the button on its own object into a button that plays a
// video and pays coins: the mobile ads SDK's rewarded ad first, else the video ads SDK's
// placement `myPlacementId`.
//
// Every registered RewardedVideos pays 500 coins for every finished video of the video ads
// SDK, whoever showed it (the ad manager's videos included): that is how the game works. A
// component that is being removed is never called: it is registered with itself as the owner,
// and onDestroy takes it off the SDK and releases its rewarded ad.
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/describe.h"
#include "kits/ads/mobile_ads.h"
#include "kits/ads/video_ads.h"

namespace pounce {
class Button;
}

namespace pounce::game {

class RewardedVideos : public Component, public ads::VideoAdsListener {
  public:
    std::string adUnitId;
    std::string RewardedId;
    std::unique_ptr<ads::RewardedAd> rewardedAd;
    std::string gameId;
    Ref<Button> myButton;
    std::string myPlacementId = "rewardedVideo";

    void start() override;
    void onDestroy() override;

    void ShowRewardedVideo();

    // The video ads SDK's listener.
    void OnVexaAdsReady(const std::string& placementId) override;
    void OnVexaAdsDidError(const std::string& message) override;
    void OnVexaAdsDidStart(const std::string& placementId) override;
    void OnVexaAdsDidFinish(const std::string& placementId, ads::ShowResult result) override;

    // The mobile ads SDK's rewarded-ad events.
    void HandleRewardedAdLoaded(ads::RewardedAd& sender, const ads::AdEventArgs& args);
    void HandleRewardedAdFailedToLoad(ads::RewardedAd& sender, const ads::AdErrorEventArgs& args);
    void HandleRewardedAdOpening(ads::RewardedAd& sender, const ads::AdEventArgs& args);
    void HandleRewardedAdFailedToShow(ads::RewardedAd& sender, const ads::AdErrorEventArgs& args);
    void HandleRewardedAdClosed(ads::RewardedAd& sender, const ads::AdEventArgs& args);
    void HandleUserEarnedReward(ads::RewardedAd& sender, const ads::Reward& reward);

    // For scripts: whether the rewarded ad is loaded.
    bool rewardedAdLoaded() const;

    static void describe(TypeBuilder<RewardedVideos>& t);
};

// The reward's amount in plain decimal form: the shortest digits that read back as the same
// number, never an exponent (10.9 gives "10.9", 10 gives "10").
std::string plainDecimal(double amount);
// The amount as whole coins, truncated toward zero (10.9 gives 10), within the int range.
int truncatedCoins(double amount);

}  // namespace pounce::game
