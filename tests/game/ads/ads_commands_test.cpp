// The scenario script's "ads" command and "ads.*" counters, run through the script runner on
// inline scenes.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads_commands.h"
#include "game_fixture.h"
#include "kits/ads/mobile_ads.h"
#include "kits/ads/video_ads.h"
#include "script/runner.h"

namespace pounce::testing {
namespace {

// Gives each test a way to run a script against the fixture's engine, direct access to the two ad
// systems the commands act on, and the text the runner wrote.
class AdsCommandsTest : public GameFixture {
  protected:
    // Runs `text` as a script; the exit status.
    int run(const std::string& text) {
        // A script passes three stages: parsing, checking and running. A failure in the first two
        // is a mistake in the test itself, so it is reported at once and gives -1; what goes wrong
        // while running comes back as the runner's exit status.
        auto lines = script::parseScript(text, "test.pounce");
        if (!lines) {
            ADD_FAILURE() << lines.error();
            return -1;
        }
        script::Runner runner(engine(), "test.pounce", out);
        // Added before the lines are checked and run, so that both stages know the command and its
        // counters.
        app::addAdsCommands(runner);
        if (auto checked = runner.check(*lines); !checked) {
            ADD_FAILURE() << checked.error();
            return -1;
        }
        return runner.run(*lines);
    }
    // Both accessors dereference the pointer without a check, so the engine must already have
    // these systems.
    ads::MobileAdsSystem& mobile() { return *engine().system<ads::MobileAdsSystem>(); }
    ads::VideoAdsSystem& video() { return *engine().system<ads::VideoAdsSystem>(); }
    std::ostringstream out;
};

TEST_F(AdsCommandsTest, TheControlsReachTheStandIns) {
    engine().scenes().startEmpty();
    // The order of the two video lines matters: the first makes video unready in general, the
    // second makes one placement ready again. IsReady must then be false without a name and true
    // for "rewardedVideo".
    ASSERT_EQ(run("ads interstitial unready\n"
                  "ads rewarded ready\n"
                  "ads video unready\n"
                  "ads video ready rewardedVideo\n"
                  "ads video-result skipped\n"
                  "ads reward 12.5 \"gems\"\n"),
              0)
        << out.str();
    EXPECT_EQ(mobile().fill(ads::AdKind::Interstitial), ads::Fill::Unready);
    EXPECT_EQ(mobile().fill(ads::AdKind::Rewarded), ads::Fill::Ready);
    EXPECT_FALSE(ads::VideoAds::IsReady());
    EXPECT_TRUE(ads::VideoAds::IsReady("rewardedVideo"));
    EXPECT_EQ(video().result(), ads::ShowResult::Skipped);
    EXPECT_EQ(mobile().reward().Amount, 12.5);
    EXPECT_EQ(mobile().reward().Type, "gems");
}

TEST_F(AdsCommandsTest, BadArgumentsStopTheScriptWithExitTwo) {
    engine().scenes().startEmpty();
    for (const char* line :
         {"ads", "ads banner ready", "ads interstitial maybe", "ads video ready a b",
          "ads video-result won", "ads reward lots \"coins\"", "ads reward 5"}) {
        // out collects the text of every run in a test, so it is emptied first; otherwise the
        // position found below could come from an earlier line.
        out.str("");
        EXPECT_EQ(run(std::string(line) + "\n"), script::BadInput) << line;
        EXPECT_NE(out.str().find("test.pounce:1:"), std::string::npos) << out.str();
    }
}

TEST_F(AdsCommandsTest, TheCountersFollowTheAdManagerAndTheRewardButtons) {
    loadInline(R"({"objects": [
        {"name": "adds", "components": [{"type": "adsManager", "interstialid": "i"}]},
        {"name": "Reward", "components": [{"type": "Button"}, {"type": "RewardedVideos", "RewardedId": "r"}]},
        {"name": "Banner", "components": [{"type": "bannerAd", "bannerid": "b"}]}]})");
    // Follows the coins and counters through one session. The first rewarded ad brings the coins
    // to 10. Showing the interstitial asks for another, so its requests go to 2, and a second show
    // right after it plays a video instead, worth 500: 10 + 500 = 510. The last video is set to
    // fail: it still counts as shown, which makes 2, but the coins stay at 510.
    const int code =
        run("expect ads.interstitial.requests == 0\n"
            "ads rewarded ready\n"
            "frames 1\n"
            "expect ads.interstitial.requests == 1\n"
            "expect ads.rewarded.requests == 1\n"
            "frames 1\n"
            "click Reward\n"
            "expect ads.rewarded.shown == 1\n"
            "wait 1.1\n"
            "expect prefs int coins == 10\n"
            "expect ads.banner.shown == 1\n"
            "expect @adsManager.interstitialLoaded == true\n"
            "call @adsManager AdmobVexaShow\n"
            "expect ads.interstitial.shown == 1\n"
            "expect ads.interstitial.requests == 2\n"
            "call @adsManager AdmobVexaShow\n"
            "expect ads.video.shown == 1\n"
            "wait 1.1\n"
            "expect prefs int coins == 510\n"
            "ads video-result failed\n"
            "click Reward\n"
            "wait 1.1\n"
            "expect log \"The ad did not finish due to an error.\"\n"
            "expect ads.video.shown == 2\n"
            "expect prefs int coins == 510\n");
    EXPECT_EQ(code, 0) << out.str();
}

TEST_F(AdsCommandsTest, AnUnreadyPlacementMakesTheVideoButtonFail) {
    loadInline(R"({"objects": [
        {"name": "Reward", "components": [{"type": "Button"}, {"type": "RewardedVideos", "RewardedId": "r"}]}]})");
    // With both sources unready the button is disabled, so the script calls the handler directly
    // instead of clicking. That must log the error without counting a shown video. Once the
    // placement is ready, a single frame is enough to enable the button again.
    const int code =
        run("ads rewarded unready\n"
            "ads video unready rewardedVideo\n"
            "frames 2\n"
            "expect Reward.interactable == false\n"
            "expect log \"HandleRewardedAdFailedToLoad event received with message: No fill\"\n"
            "call @RewardedVideos ShowRewardedVideo\n"
            "frames 1\n"
            "expect log \"The ad did not finish due to an error.\"\n"
            "expect ads.video.shown == 0\n"
            "ads video ready rewardedVideo\n"
            "frames 1\n"
            "expect Reward.interactable == true\n");
    EXPECT_EQ(code, 0) << out.str();
}

}  // namespace
}  // namespace pounce::testing
