// The mobile ads SDK stand-in: timing on unscaled time, fill controls, callbacks delivered from
// the frame and never to a removed component, release of ad objects.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/time.h"
#include "game_fixture.h"
#include "kits/ads/mobile_ads.h"

namespace pounce::testing {
namespace {

using namespace pounce::ads;

// Collects what the ad system traces while a test runs, so a test can check both the system's
// counters and the order-free record of requests, loads, shows and closes. The list sits in the
// fixture and is filled by a callback holding `this`, so it has to outlive the engine.
class MobileAdsTest : public GameFixture {
  protected:
    // The base set-up has to run first, since it provides the engine used here. The empty scene
    // gives createObject somewhere to put the owner components.
    void SetUp() override {
        GameFixture::SetUp();
        engine().scenes().startEmpty();
        // An entry becomes its kind plus the ad kind when the data has one: "ad.show" with kind
        // "banner" is stored as "ad.show:banner", while "ad.init", which has none, stays bare.
        // Kinds that don't start with "ad." are dropped.
        engine().trace().addListener([this](const std::string& kind, const nlohmann::json& d) {
            if (kind.rfind("ad.", 0) == 0)
                events.push_back(kind +
                                 (d.contains("kind") ? ":" + d["kind"].get<std::string>() : ""));
        });
    }
    // The engine goes first: its teardown still traces into this fixture's lists.
    void TearDown() override { engine_.reset(); }
    // Dereferenced without a null check, so the engine must have the ad system registered and must
    // still exist; it can't be called after TearDown.
    MobileAdsSystem& sdk() { return *engine().system<MobileAdsSystem>(); }
    // Compares whole strings, so "ad.show" wouldn't count an "ad.show:banner" entry.
    int count(const std::string& e) const {
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }

    std::vector<std::string> events;
};

// A component that owns subscriptions in the tests.
struct Owner : Component {};

TEST_F(MobileAdsTest,
       AnInterstitialLoadsOneSecondOfUnscaledTimeAfterItsRequestEvenAtTimeScaleZero) {
    // With scaled time standing still, the load can arrive only if the wait is counted in unscaled
    // time.
    Time::setTimeScale(0.0f);
    InterstitialAd ad("inter-unit");
    ad.LoadAd(AdRequest::Builder().Build());
    EXPECT_EQ(sdk().counters().interstitialRequests, 1);
    EXPECT_EQ(count("ad.request:interstitial"), 1);
    // At 60 frames a second, 59 frames stop just short of the one-second wait and the next
    // completes it. The two checks pin the load to a single frame, so neither an early nor a late
    // load passes.
    frames(59);
    EXPECT_FALSE(ad.IsLoaded());
    frames(1);
    EXPECT_TRUE(ad.IsLoaded());
    EXPECT_EQ(count("ad.load:interstitial"), 1);
}

TEST_F(MobileAdsTest, AShownInterstitialClosesAfterASecondAndIsNotLoadedAnyMore) {
    InterstitialAd ad("inter-unit");
    ad.Show();  // not loaded: nothing
    EXPECT_EQ(sdk().counters().interstitialShown, 0);
    ad.LoadAd(AdRequest::Builder().Build());
    seconds(1.0);
    ASSERT_TRUE(ad.IsLoaded());
    // Show uses the ad up at once: IsLoaded turns false inside the call, and the second Show below
    // finds nothing to display, so the counter stays at 1.
    ad.Show();
    EXPECT_EQ(sdk().counters().interstitialShown, 1);
    EXPECT_EQ(count("ad.show:interstitial"), 1);
    EXPECT_FALSE(ad.IsLoaded());
    ad.Show();
    EXPECT_EQ(sdk().counters().interstitialShown, 1);
    // The close is timed from Show, again to the frame: nothing after 59 frames, one entry after
    // the 60th.
    frames(59);
    EXPECT_EQ(count("ad.close:interstitial"), 0);
    frames(1);
    EXPECT_EQ(count("ad.close:interstitial"), 1);
}

TEST_F(MobileAdsTest, ReadyFillLoadsPendingAndLaterAdsAtTheNextFrame) {
    InterstitialAd pending("a");
    pending.LoadAd(AdRequest::Builder().Build());
    // Ten frames of the 60-frame network wait have gone by. Switching to Ready must cut the other
    // 50 short for a request already made, not just change the ones that follow.
    frames(10);
    sdk().setFill(AdKind::Interstitial, Fill::Ready);
    // Changing the fill doesn't complete the load inside setFill; the ad is loaded when the next
    // frame runs.
    EXPECT_FALSE(pending.IsLoaded());
    frames(1);
    EXPECT_TRUE(pending.IsLoaded());
    InterstitialAd later("b");
    later.LoadAd(AdRequest::Builder().Build());
    EXPECT_FALSE(later.IsLoaded());
    frames(1);
    EXPECT_TRUE(later.IsLoaded());
}

TEST_F(MobileAdsTest, UnreadyFillFailsRewardedLoadsWithNoFillFromTheFrame) {
    auto& owner = engine().createObject("o").addComponent<Owner>();
    sdk().setFill(AdKind::Rewarded, Fill::Unready);
    RewardedAd ad("rewarded-unit");
    std::vector<std::string> got;
    // Passing the owner ties the subscription to that component's lifetime. The lambdas hold
    // references to locals, which is sound here because the callbacks run within frames() and
    // seconds(), while those locals exist.
    ad.OnAdLoaded.subscribe(&owner,
                            [&](RewardedAd&, const AdEventArgs&) { got.push_back("loaded"); });
    ad.OnAdFailedToLoad.subscribe(&owner, [&](RewardedAd& s, const AdErrorEventArgs& e) {
        EXPECT_EQ(&s, &ad);
        got.push_back("failed:" + e.Message);
    });
    ad.LoadAd(AdRequest::Builder().Build());
    EXPECT_TRUE(got.empty()) << "never inside the call";
    frames(1);
    // Comparing the whole list also proves that "loaded" wasn't delivered alongside the failure.
    EXPECT_EQ(got, (std::vector<std::string>{"failed:No fill"}));
    EXPECT_FALSE(ad.IsLoaded());
    EXPECT_EQ(sdk().counters().rewardedRequests, 1);

    // A failed ad can be requested again through the same object. Network fill brings the
    // one-second wait back, so a single frame would no longer be enough.
    sdk().setFill(AdKind::Rewarded, Fill::Network);
    ad.LoadAd(AdRequest::Builder().Build());
    seconds(1.0);
    EXPECT_EQ(got.back(), "loaded");
    EXPECT_TRUE(ad.IsLoaded());
}

TEST_F(MobileAdsTest, ARewardedShowOpensNextFrameThenPaysAndClosesASecondLater) {
    auto& owner = engine().createObject("o").addComponent<Owner>();
    sdk().setFill(AdKind::Rewarded, Fill::Ready);
    // The fractional amount shows that the reward isn't cut to a whole number on its way to the
    // callback.
    sdk().setReward(10.9, "gems");
    RewardedAd ad("rewarded-unit");
    std::vector<std::string> got;
    ad.OnAdOpening.subscribe(&owner,
                             [&](RewardedAd&, const AdEventArgs&) { got.push_back("opening"); });
    ad.OnUserEarnedReward.subscribe(&owner, [&](RewardedAd&, const Reward& r) {
        // std::to_string gives six decimals, "10.900000", and the first four characters leave
        // "10.9".
        got.push_back("reward " + std::to_string(r.Amount).substr(0, 4) + " " + r.Type);
    });
    ad.OnAdClosed.subscribe(&owner,
                            [&](RewardedAd&, const AdEventArgs&) { got.push_back("closed"); });
    ad.LoadAd(AdRequest::Builder().Build());
    frames(1);
    ASSERT_TRUE(ad.IsLoaded());
    ad.Show();
    EXPECT_TRUE(got.empty()) << "Show returns before any callback";
    EXPECT_FALSE(ad.IsLoaded()) << "a rewarded ad is shown once";
    EXPECT_EQ(sdk().counters().rewardedShown, 1);
    frames(1);
    EXPECT_EQ(got, (std::vector<std::string>{"opening"}));
    // The exact list pins the order as well as the content: the reward is delivered before the
    // close, and opening isn't repeated.
    seconds(1.0);
    EXPECT_EQ(got, (std::vector<std::string>{"opening", "reward 10.9 gems", "closed"}));
    EXPECT_EQ(count("ad.reward:rewarded"), 1);
}

TEST_F(MobileAdsTest, TheDefaultRewardIsTenCoins) {
    EXPECT_EQ(sdk().reward().Amount, 10.0);
    EXPECT_EQ(sdk().reward().Type, "coins");
}

TEST_F(MobileAdsTest, ShowingARewardedAdThatIsNotLoadedFailsToShowAtTheNextFrame) {
    RewardedAd ad("rewarded-unit");
    std::vector<std::string> got;
    // Subscribed without an owner component, so no removal in the scene can end this subscription.
    ad.OnAdFailedToShow.subscribe(
        [&](RewardedAd&, const AdErrorEventArgs& e) { got.push_back(e.Message); });
    // No LoadAd came before this, so Show takes the failure path. The message waits for the frame
    // like the other callbacks, and the shown counter stays at 0.
    ad.Show();
    EXPECT_TRUE(got.empty());
    frames(1);
    // An assertion, not an expectation: reading got[0] from an empty vector would be undefined
    // behaviour.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], "The ad is not ready to be shown.");
    EXPECT_EQ(sdk().counters().rewardedShown, 0);
}

TEST_F(MobileAdsTest, ASubscriberWhoseComponentIsRemovedIsNeverCalled) {
    GameObject& o = engine().createObject("o");
    auto& gone = o.addComponent<Owner>();
    auto& stays = engine().createObject("p").addComponent<Owner>();
    RewardedAd ad("rewarded-unit");  // outlives the removed component
    int goneCalls = 0, staysCalls = 0;
    // Both subscriptions sit on the same event of one ad, so the outcome can differ only through
    // the component that owns each.
    ad.OnAdLoaded.subscribe(&gone, [&](RewardedAd&, const AdEventArgs&) { ++goneCalls; });
    ad.OnAdLoaded.subscribe(&stays, [&](RewardedAd&, const AdEventArgs&) { ++staysCalls; });
    ad.LoadAd(AdRequest::Builder().Build());  // loads a second from now
    Object::Destroy(&gone);                   // removed at the end of the next frame
    frames(1);
    // The component is gone while its object remains. From here the reference `gone` dangles and
    // must not be used.
    EXPECT_EQ(o.getComponent<Owner>(), nullptr);
    seconds(1.0);
    EXPECT_EQ(goneCalls, 0);
    EXPECT_EQ(staysCalls, 1);
    // One subscription left shows that the dead one was taken off the list, not merely skipped.
    EXPECT_EQ(ad.OnAdLoaded.size(), 1u);
}

TEST_F(MobileAdsTest, ASceneTornDownDuringADeliveryStopsTheRestOfIt) {
    auto& owner = engine().createObject("o").addComponent<Owner>();
    auto& remover = engine().createObject("p").addComponent<Owner>();
    sdk().setFill(AdKind::Rewarded, Fill::Ready);
    RewardedAd ad("rewarded-unit");
    int calls = 0;
    // The first subscriber tears the scene down (its objects go at once); the second, whose
    // component went with it, must not run.
    ad.OnAdLoaded.subscribe(&remover, [&](RewardedAd&, const AdEventArgs&) {
        engine().scenes().startEmpty("Other");  // tears the old scene down at once
    });
    // Subscribed second so that it is still waiting when the first callback runs. Owners therefore
    // have to be checked again between callbacks; a single check before the loop would let this
    // one through.
    ad.OnAdLoaded.subscribe(&owner, [&](RewardedAd&, const AdEventArgs&) { ++calls; });
    ad.LoadAd(AdRequest::Builder().Build());
    frames(1);
    EXPECT_EQ(calls, 0);
}

TEST_F(MobileAdsTest, AReleasedAdIsNotLoadedAndCallsNobody) {
    // Ready fill makes the load due at the next frame, so Destroy below lands between the request
    // and its delivery.
    sdk().setFill(AdKind::Rewarded, Fill::Ready);
    auto ad = std::make_unique<RewardedAd>("rewarded-unit");
    int calls = 0;
    ad->OnAdLoaded.subscribe([&](RewardedAd&, const AdEventArgs&) { ++calls; });
    ad->LoadAd(AdRequest::Builder().Build());
    EXPECT_EQ(sdk().liveAds(AdKind::Rewarded), 1);
    // Destroy ends the ad's life in the system, taking liveAds from 1 to 0, although the C++
    // object still exists and can be asked whether it is loaded.
    ad->Destroy();
    EXPECT_EQ(sdk().liveAds(AdKind::Rewarded), 0);
    frames(1);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(ad->IsLoaded());
    EXPECT_EQ(count("ad.destroy:rewarded"), 1);
    ad.reset();  // the destructor after Destroy releases nothing twice
    EXPECT_EQ(count("ad.destroy:rewarded"), 1);
}

TEST_F(MobileAdsTest, AReleasedInterstitialOnScreenStillClosesAfterItsSecond) {
    sdk().setFill(AdKind::Interstitial, Fill::Ready);
    auto ad = std::make_unique<InterstitialAd>("inter-unit");
    ad->LoadAd(AdRequest::Builder().Build());
    frames(1);
    ad->Show();
    // The ad object dies while its interstitial is on screen, so the close entry has to come from
    // state the system keeps, not from the ad.
    ad.reset();
    EXPECT_EQ(sdk().liveAds(AdKind::Interstitial), 0);
    seconds(1.0);
    EXPECT_EQ(count("ad.close:interstitial"), 1);
}

TEST_F(MobileAdsTest, ALoadedBannerShowsItselfAndADestroyedOneNever) {
    BannerView banner("banner-unit", AdSize::Banner, AdPosition::Top);
    EXPECT_EQ(banner.position(), AdPosition::Top);
    EXPECT_EQ(banner.size().width, 320);
    banner.LoadAd(AdRequest::Builder().Build());
    // There is no Show call for a banner: finishing the load is what puts it on screen and raises
    // the counter.
    seconds(1.0);
    EXPECT_TRUE(banner.IsShowing());
    EXPECT_EQ(sdk().counters().bannerShown, 1);
    EXPECT_EQ(count("ad.show:banner"), 1);
    banner.Destroy();
    EXPECT_FALSE(banner.IsShowing());

    BannerView early("banner-unit", AdSize::Banner, AdPosition::Top);
    early.LoadAd(AdRequest::Builder().Build());
    // Destroyed while its load is still pending. Two seconds run well past the moment it would
    // have appeared, and the count stays at the 1 left by the first banner.
    early.Destroy();
    seconds(2.0);
    EXPECT_EQ(sdk().counters().bannerShown, 1);
}

TEST_F(MobileAdsTest, InitializeIsRecorded) {
    EXPECT_FALSE(sdk().initialized());
    MobileAds::Initialize("app-id");
    EXPECT_TRUE(sdk().initialized());
    EXPECT_EQ(sdk().appId(), "app-id");
    // The key carries no suffix because this entry has no ad kind.
    EXPECT_EQ(count("ad.init"), 1);
}

}  // namespace
}  // namespace pounce::testing
