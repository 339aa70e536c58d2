// The video ads SDK stand-in: placements, ready notices, show results, listeners that go away.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/time.h"
#include "game_fixture.h"
#include "kits/ads/video_ads.h"

namespace pounce::testing {
namespace {

using namespace pounce::ads;

// A listener component that writes down what it hears.
struct Ear : Component, VideoAdsListener {
    // May stay null, in which case the listener hears notices without recording them.
    std::vector<std::string>* heard = nullptr;
    std::string name;
    // Puts the listener's name in front, so a list shared by several ears still tells who heard
    // what, as in "a start video".
    void note(const std::string& s) {
        if (heard) heard->push_back(name + " " + s);
    }
    void OnVexaAdsReady(const std::string& p) override { note("ready " + p); }
    void OnVexaAdsDidError(const std::string& m) override { note("error " + m); }
    void OnVexaAdsDidStart(const std::string& p) override { note("start " + p); }
    void OnVexaAdsDidFinish(const std::string& p, ShowResult r) override {
        note(std::string("finish ") + p + " " + showResultName(r));
    }
};

// Gives each test an empty scene and one shared list of notices. Because the ears write to the
// same list, a test can compare the order across listeners as well as within one.
class VideoAdsTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine().scenes().startEmpty();
    }
    VideoAdsSystem& sdk() { return *engine().system<VideoAdsSystem>(); }
    // Fills in the list and the name before registering, so no notice can arrive at a
    // half-prepared ear. The returned reference is valid only as long as the component is in the
    // scene.
    Ear& ear(const std::string& name) {
        Ear& e = engine().createObject(name).addComponent<Ear>();
        e.heard = &heard;
        e.name = name;
        VideoAds::AddListener(&e);
        return e;
    }
    std::vector<std::string> heard;
};

TEST_F(VideoAdsTest, TheDefaultAndTheRewardedPlacementsAreReadyFromTheStart) {
    EXPECT_TRUE(VideoAds::IsReady());
    EXPECT_TRUE(VideoAds::IsReady("rewardedVideo"));
    EXPECT_FALSE(VideoAds::IsReady("RewardedVideo")) << "placement names are exact";
    // Nothing has called Initialize here, so the readiness checked above doesn't depend on it.
    EXPECT_FALSE(sdk().initialized());
}

TEST_F(VideoAdsTest, AShownVideoStartsNextFrameAndFinishesASecondOfUnscaledTimeLater) {
    ear("a");
    Time::setTimeScale(0.0f);
    VideoAds::Show("rewardedVideo");
    EXPECT_EQ(sdk().videosShown(), 1);
    EXPECT_TRUE(heard.empty()) << "never inside Show";
    EXPECT_FALSE(VideoAds::IsReady()) << "one video on screen at a time";
    frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"a start rewardedVideo"}));
    // The second is counted from Show, not from the start notice: 1 + 58 = 59 frames bring no
    // finish, and the 60th does.
    frames(58);
    EXPECT_EQ(heard.size(), 1u);
    frames(1);
    EXPECT_EQ(heard.back(), "a finish rewardedVideo Finished");
    EXPECT_TRUE(VideoAds::IsReady());
}

TEST_F(VideoAdsTest, TheDefaultPlacementIsNamedVideoInCallbacks) {
    ear("a");
    VideoAds::Show();
    seconds(1.0);
    EXPECT_EQ(heard.back(), "a finish video Finished");
}

TEST_F(VideoAdsTest, TheResultOfTheNextVideosIsSetUntilChanged) {
    ear("a");
    sdk().setResult(ShowResult::Skipped);
    VideoAds::Show();
    // The extra tenth of a second makes sure the first video is off the screen, since a second
    // Show during it would find the placement not ready.
    seconds(1.1);
    VideoAds::Show();
    seconds(1.1);
    // Two entries show that the chosen result isn't used up by the first video.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "a finish video Skipped"), 2);
}

TEST_F(VideoAdsTest, ShowingAPlacementThatIsNotReadyReportsAnErrorAndAFailedFinish) {
    ear("a");
    sdk().setReady("rewardedVideo", false);
    EXPECT_TRUE(VideoAds::IsReady()) << "only the named placement";
    VideoAds::Show("rewardedVideo");
    EXPECT_EQ(sdk().videosShown(), 0);
    frames(1);
    // Both notices arrive in the same frame, the error first and then the finish. A game that
    // waits for the finish to go on therefore gets one even when no video ran.
    EXPECT_EQ(heard, (std::vector<std::string>{"a error Placement rewardedVideo is not ready",
                                               "a finish rewardedVideo Failed"}));
}

TEST_F(VideoAdsTest, ReadyNoticesFollowInitializeAndAPlacementBecomingReadyAgain) {
    ear("a");
    VideoAds::Initialize("1234567", true);
    EXPECT_TRUE(sdk().initialized());
    EXPECT_EQ(sdk().gameId(), "1234567");
    EXPECT_TRUE(sdk().testMode());
    EXPECT_TRUE(heard.empty());
    frames(1);
    // Initialize announces the placements that are ready, and the list pins their order too:
    // rewardedVideo before video.
    EXPECT_EQ(heard, (std::vector<std::string>{"a ready rewardedVideo", "a ready video"}));
    heard.clear();
    // Without a name, setReady changes both placements. Going from ready to not ready sends no
    // notice, which the frame below confirms.
    sdk().setReady(false);
    EXPECT_FALSE(VideoAds::IsReady());
    EXPECT_FALSE(VideoAds::IsReady("rewardedVideo"));
    frames(1);
    EXPECT_TRUE(heard.empty());
    // Only the named placement becomes ready, so one notice is sent and the default placement
    // stays off.
    sdk().setReady("rewardedVideo", true);
    frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"a ready rewardedVideo"}));
    EXPECT_FALSE(VideoAds::IsReady());
}

TEST_F(VideoAdsTest, NamingAnUnknownPlacementCreatesIt) {
    // Asking about an unknown name answers false; it takes setReady to make the placement usable.
    EXPECT_FALSE(VideoAds::IsReady("bonus"));
    sdk().setReady("bonus", true);
    EXPECT_TRUE(VideoAds::IsReady("bonus"));
}

TEST_F(VideoAdsTest, AListenerWhoseComponentIsRemovedIsNeverCalled) {
    Ear& gone = ear("gone");
    ear("stays");
    VideoAds::Show();
    frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"gone start video", "stays start video"}));
    Object::Destroy(&gone.gameObject());  // removed at the end of the next frame
    // Drops the start notices, which "gone" was entitled to hear, so the loop below judges what
    // came after the removal.
    heard.clear();
    seconds(1.0);
    for (const auto& h : heard)
        EXPECT_EQ(h.rfind("gone", 0), std::string::npos) << h;
    EXPECT_EQ(heard.back(), "stays finish video Finished");
    // The removed listener is also taken off the register, without a RemoveListener call from the
    // test.
    EXPECT_EQ(sdk().listenerCount(), 1u);
}

TEST_F(VideoAdsTest, AListenerRemovedDuringADeliveryIsNotCalledAfterwards) {
    // The first listener takes the second off while the finish notice goes round.
    struct Remover : Ear {
        // Must be set before the finish notice arrives, because the callback passes it on without
        // checking it.
        VideoAdsListener* other = nullptr;
        void OnVexaAdsDidFinish(const std::string& p, ShowResult r) override {
            Ear::OnVexaAdsDidFinish(p, r);
            VideoAds::RemoveListener(other);
        }
    };
    auto& r = engine().createObject("r").addComponent<Remover>();
    r.heard = &heard;
    r.name = "r";
    // Registered before b so that its callback runs first. In the other order b would have heard
    // the finish before being taken off, and the test would prove nothing.
    VideoAds::AddListener(&r);
    Ear& b = ear("b");
    r.other = &b;
    VideoAds::Show();
    seconds(1.0);
    EXPECT_EQ(heard.back(), "r finish video Finished");
    // Counts the finish entries of b alone; its start notice came before the removal and is
    // allowed.
    EXPECT_EQ(std::count_if(heard.begin(), heard.end(),
                            [](const auto& h) { return h.rfind("b finish", 0) == 0; }),
              0);
}

TEST_F(VideoAdsTest, AddingTheSameListenerTwiceRegistersItOnce) {
    Ear& a = ear("a");
    // A second registration would show up below as two finish entries for one video.
    VideoAds::AddListener(&a);
    VideoAds::Show();
    seconds(1.0);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "a finish video Finished"), 1);
}

}  // namespace
}  // namespace pounce::testing
