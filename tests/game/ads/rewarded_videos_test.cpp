// Reward buttons that play the mobile ads SDK's rewarded ad first and a video of the
// video ads SDK's placement otherwise, and pay coins.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui.h"
#include "game/ads/rewarded_videos.h"
#include "game_fixture.h"
#include "kits/ads/mobile_ads.h"
#include "kits/ads/video_ads.h"

namespace pounce::testing {
namespace {

using game::RewardedVideos;
using namespace pounce::ads;

// Presses a reward button in a one-object scene and follows what is shown, what is logged and how
// many coins are paid. Fill, readiness and results are set on the ad systems before the step that
// reads them, often before the scene loads. The component asks for its rewarded ad when it starts,
// and a press shows that ad once and a video otherwise. Shows and rewards are collected from the
// trace, coins are read from the preferences, and log lines are compared from a mark onwards.
const char* const kButton = R"({"objects": [{"name": "Reward", "components": [{"type": "Button"},
    {"type": "RewardedVideos", "RewardedId": "rewarded-test", "gameId": "7654321"}]}]})";

class RewardedVideosTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // A show is stored as its kind plus the placement if it has one, for instance "rewarded"
        // or "video rewardedVideo". Rewards keep their full data, so that both the payment and the
        // new balance can be checked.
        engine().trace().addListener([this](const std::string& kind, const nlohmann::json& d) {
            if (kind == "ad.show")
                shows.push_back(
                    d["kind"].get<std::string>() +
                    (d.contains("placement") ? " " + d["placement"].get<std::string>() : ""));
            if (kind == "reward") rewards.push_back(d);
        });
    }
    // The engine goes first: its teardown still traces into this fixture's lists.
    void TearDown() override { engine_.reset(); }
    MobileAdsSystem& mobile() { return *engine().system<MobileAdsSystem>(); }
    VideoAdsSystem& video() { return *engine().system<VideoAdsSystem>(); }
    RewardedVideos& start() {
        loadInline(kButton);
        // The component does its setup on the first frame, so before this its button is not yet
        // wired and no ad is requested.
        frames(1);
        return *first<RewardedVideos>();
    }
    bool press() { return find("Reward")->getComponent<Button>()->press(); }
    int coins() { return engine().prefs().GetInt("coins"); }
    std::vector<std::string> logSince(std::size_t from) {
        const auto& l = engine().log().lines();
        // The mark is a line count taken earlier from the same log. It must not exceed the present
        // count, or the range would begin past the end.
        return {l.begin() + static_cast<long>(from), l.end()};
    }

    std::vector<std::string> shows;
    std::vector<nlohmann::json> rewards;
};

TEST_F(RewardedVideosTest, AnAwardOfTenPointNinePaysTenWithTheExactLogLines) {
    mobile().setFill(AdKind::Rewarded, Fill::Ready);
    mobile().setReward(10.9, "coins");
    engine().prefs().SetInt("coins", 5);
    const std::size_t mark = engine().log().lines().size();
    start();
    // With the fill set to Ready the load finishes by the next frame, so no waiting time is needed
    // before the press.
    frames(1);
    ASSERT_TRUE(first<RewardedVideos>()->rewardedAdLoaded());
    ASSERT_TRUE(press());
    seconds(1.1);
    // The list is exact, so it fixes the order of the four notices and rules out further lines.
    // The log keeps the fraction of 10.9, while the payment drops it: 5 coins plus 10 make 15.
    EXPECT_EQ(logSince(mark), (std::vector<std::string>{
                                  "HandleRewardedAdLoaded event received",
                                  "HandleRewardedAdOpening event received",
                                  "HandleRewardedAdRewarded event received for 10.9 coins",
                                  "HandleRewardedAdClosed event received",
                              }));
    EXPECT_EQ(coins(), 15);
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0]["coins"], 10);
    EXPECT_EQ(rewards[0]["balance"], 15);
}

TEST_F(RewardedVideosTest, TheRewardLineWritesTheAmountInPlainDecimalForm) {
    mobile().setFill(AdKind::Rewarded, Fill::Ready);
    mobile().setReward(20, "gems");
    start();
    frames(1);
    press();
    seconds(1.1);
    const auto& l = engine().log().lines();
    EXPECT_NE(std::find(l.begin(), l.end(), "HandleRewardedAdRewarded event received for 20 gems"),
              l.end());
    EXPECT_EQ(coins(), 20);
    EXPECT_EQ(game::plainDecimal(0.1), "0.1");
    // Written out in full digits, where a stream with default settings would switch to an
    // exponent.
    EXPECT_EQ(game::plainDecimal(1e21), "1000000000000000000000");
    // The fraction is cut towards zero; rounding down would give -4.
    EXPECT_EQ(game::truncatedCoins(-3.7), -3);
    // An amount beyond the int range is held at the largest 32-bit value, since converting it
    // directly would be undefined.
    EXPECT_EQ(game::truncatedCoins(1e12), 2147483647);
}

TEST_F(RewardedVideosTest,
       TheFirstPressAfterTheRewardedAdLoadedShowsItAndTheSecondShowsTheVideoPlacement) {
    mobile().setFill(AdKind::Rewarded, Fill::Ready);
    start();
    frames(1);
    press();
    EXPECT_EQ(shows, (std::vector<std::string>{"rewarded"}));
    // Pressed while the rewarded ad is still open: it has been used by the first press, so this
    // one goes straight to the video.
    press();
    EXPECT_EQ(shows, (std::vector<std::string>{"rewarded", "video rewardedVideo"}));
    seconds(1.1);
    press();  // the rewarded ad is never loaded again
    EXPECT_EQ(shows.back(), "video rewardedVideo");
    EXPECT_EQ(mobile().counters().rewardedRequests, 1);
    EXPECT_EQ(mobile().counters().rewardedShown, 1);
}

TEST_F(RewardedVideosTest, AFinishedVideoPaysFiveHundredASkippedOneNothingAndLogsNothing) {
    mobile().setFill(AdKind::Rewarded, Fill::Unready);  // presses go to the video placement
    start();
    frames(1);
    press();
    seconds(1.1);
    EXPECT_EQ(coins(), 500);
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0]["coins"], 500);

    video().setResult(ShowResult::Skipped);
    const std::size_t mark = engine().log().lines().size();
    press();
    seconds(1.1);
    EXPECT_EQ(coins(), 500);
    EXPECT_TRUE(logSince(mark).empty());
    // Two shows prove that the skipped video did play, so the silence and the unchanged coins come
    // from the skip and not from a press that did nothing.
    EXPECT_EQ(shows.size(), 2u);
}

TEST_F(RewardedVideosTest, AFailedVideoOnlyWarns) {
    mobile().setFill(AdKind::Rewarded, Fill::Unready);
    video().setResult(ShowResult::Failed);
    start();
    frames(1);
    // Taken after the frame in which the rewarded ad fails to load, so that its message stays out
    // of the comparison below.
    const std::size_t mark = engine().log().lines().size();
    press();
    seconds(1.1);
    EXPECT_EQ(logSince(mark), (std::vector<std::string>{"The ad did not finish due to an error."}));
    EXPECT_EQ(coins(), 0);
}

TEST_F(RewardedVideosTest,
       TheButtonStartsWithTheReadinessAskedBeforeInitialisingAndAReadyNoticeMustMatchExactly) {
    // Has to come before the scene starts, because the component takes the button's first state
    // from the readiness at that moment.
    video().setReady(false);
    RewardedVideos& r = start();
    ASSERT_TRUE(r.myButton);
    EXPECT_FALSE(r.myButton->interactable);
    EXPECT_TRUE(video().initialized()) << "initialised after the question";

    video().setReady("RewardedVideo", true);  // another letter case: another placement
    video().setReady("video", true);          // another placement
    frames(1);
    EXPECT_FALSE(r.myButton->interactable);
    // Calls the notice handler directly with a name that differs only in one capital letter, which
    // must not count as a match.
    r.OnVexaAdsReady("rewardedvideo");
    EXPECT_FALSE(r.myButton->interactable);

    video().setReady("rewardedVideo", true);
    frames(1);
    EXPECT_TRUE(r.myButton->interactable);
    video().setReady(false);
    frames(1);
    EXPECT_TRUE(r.myButton->interactable) << "never made non-interactable again";
}

TEST_F(RewardedVideosTest, WithThePlacementReadyTheButtonStartsInteractable) {
    RewardedVideos& r = start();
    EXPECT_TRUE(r.myButton->interactable);
    EXPECT_EQ(r.adUnitId, "rewarded-test");
    EXPECT_EQ(r.myPlacementId, "rewardedVideo");
    EXPECT_TRUE(video().testMode());
    EXPECT_EQ(video().gameId(), "7654321");
}

TEST_F(RewardedVideosTest, LoadAndShowFailuresAreOnlyLoggedAndNeverRetried) {
    mobile().setFill(AdKind::Rewarded, Fill::Unready);
    const std::size_t mark = engine().log().lines().size();
    RewardedVideos& r = start();
    frames(1);
    EXPECT_EQ(logSince(mark),
              (std::vector<std::string>{
                  "HandleRewardedAdFailedToLoad event received with message: No fill"}));
    // From here on a new request would succeed, so a retry within the three seconds would show up
    // in both the request count and the loaded state.
    mobile().setFill(AdKind::Rewarded, Fill::Ready);
    seconds(3.0);
    EXPECT_EQ(mobile().counters().rewardedRequests, 1);
    EXPECT_FALSE(r.rewardedAdLoaded());

    // Goes to the ad itself, because a press would see that it is not loaded and play the video
    // instead.
    r.rewardedAd->Show();  // what a show of an ad that is not loaded reports
    frames(1);
    EXPECT_EQ(engine().log().lines().back(),
              "HandleRewardedAdFailedToShow event received with message: The ad is not ready to be "
              "shown.");
}

TEST_F(RewardedVideosTest, ARemovedRewardedVideosIsNeverCalledAndReleasesItsAd) {
    loadInline(R"({"objects": [
        {"name": "A", "components": [{"type": "Button"}, {"type": "RewardedVideos", "RewardedId": "r"}]},
        {"name": "B", "components": [{"type": "Button"}, {"type": "RewardedVideos", "RewardedId": "r"}]}]})");
    frames(1);
    EXPECT_EQ(video().listenerCount(), 2u);
    EXPECT_EQ(mobile().liveAds(AdKind::Rewarded), 2);
    // Destroys the component alone. The object and its Button stay, which is what the press at the
    // end relies on.
    Object::Destroy(find("B")->getComponent<RewardedVideos>());
    frames(1);
    EXPECT_EQ(video().listenerCount(), 1u);
    EXPECT_EQ(mobile().liveAds(AdKind::Rewarded), 1);
    const std::size_t mark = engine().log().lines().size();
    seconds(1.0);  // A's ad loads; B's would have too
    EXPECT_EQ(logSince(mark), (std::vector<std::string>{"HandleRewardedAdLoaded event received"}));
    // This show comes from outside both components, yet its finish pays whoever still listens: 500
    // coins for A, where two listeners would have made 1000.
    VideoAds::Show();
    seconds(1.1);
    EXPECT_EQ(coins(), 500);
    // B's button still has its code-added listener: a press reaches nobody.
    ASSERT_TRUE(find("B")->getComponent<Button>()->press());
    // The one show is the direct call above, so the press on B added none.
    EXPECT_EQ(shows.size(), 1u);
}

TEST_F(RewardedVideosTest, WithoutAButtonNothingIsSetUp) {
    loadInline(
        R"({"objects": [{"name": "Bare", "components": [{"type": "RewardedVideos", "RewardedId": "r"}]}]})");
    frames(1);
    EXPECT_EQ(engine().log().lines().back(),
              "RewardedVideos on \"Bare\" needs a button on its own object");
    EXPECT_EQ(video().listenerCount(), 0u);
    EXPECT_EQ(mobile().counters().rewardedRequests, 0);
}

}  // namespace
}  // namespace pounce::testing
