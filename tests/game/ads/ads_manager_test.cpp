// The ad manager, the banner component and the link opener.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/application.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "game/ads/ads_manager.h"
#include "game/ads/ads_script.h"
#include "game/ads/banner_ad.h"
#include "game_fixture.h"
#include "kits/ads/mobile_ads.h"
#include "kits/ads/video_ads.h"

namespace pounce::testing {
namespace {

using game::adsManager;
using namespace pounce::ads;

// Loads small JSON scenes, steps the engine and calls the ad components directly, then judges them
// by the ad systems' counters and by the order of traced events. Scenes are joined from fragments
// such as this one. A trace listener turns ad events into short strings in events, while the
// counters come from the engine's own systems. Time matters throughout: a component starts on the
// first frame, and an interstitial needs about a second after its request before it can be shown,
// so tests step frames and seconds between calls.
const char* const kAdds =
    R"({"name": "adds", "components": [{"type": "adsManager", "VexaGameId": "7654321",
    "Appid": "app-test", "bannerid": "banner-test", "interstialid": "inter-test"}]})";

// The Button sits on the same object because RewardedVideos sets nothing up without one. The name
// goes into the JSON unescaped, so it must not contain quotes or backslashes.
std::string rewardButton(const std::string& name) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "Button"},
        {"type": "RewardedVideos", "RewardedId": "rewarded-test", "gameId": "7654321"}]})";
}

std::string scene(const std::vector<std::string>& objects) {
    std::string s = R"({"objects": [)";
    // A comma goes before every object but the first, which keeps the JSON valid for one object as
    // well as for several.
    for (std::size_t i = 0; i < objects.size(); ++i)
        s += (i ? "," : "") + objects[i];
    return s + "]}";
}

class AdsManagerTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The optional fields are appended in a fixed order, so an expected string has one
        // spelling. An event ad.request with kind interstitial and ad unit inter-test becomes
        // "ad.request:interstitial:inter-test", and ad.init with sdk mobile becomes
        // "ad.init:mobile".
        engine().trace().addListener([this](const std::string& kind, const nlohmann::json& d) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test: "ad.show" passes and "reward" does not.
            if (kind.rfind("ad.", 0) != 0) return;
            std::string e = kind;
            if (d.contains("sdk")) e += ":" + d["sdk"].get<std::string>();
            if (d.contains("kind")) e += ":" + d["kind"].get<std::string>();
            if (d.contains("placement")) e += ":" + d["placement"].get<std::string>();
            if (d.contains("adUnit")) e += ":" + d["adUnit"].get<std::string>();
            events.push_back(e);
        });
    }
    // The engine goes first: its teardown still traces into this fixture's lists.
    void TearDown() override { engine_.reset(); }
    MobileAdsSystem& mobile() { return *engine().system<MobileAdsSystem>(); }
    VideoAdsSystem& video() { return *engine().system<VideoAdsSystem>(); }
    int count(const std::string& e) const {
        // Whole strings are compared, so "ad.show:video" does not count a show that also names a
        // placement.
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }
    // The manager of "adds", started, with its first interstitial loaded.
    adsManager& startedWithLoadedInterstitial() {
        loadInline(scene({kAdds}));
        // The first frame starts the manager, which requests the interstitial; the second of game
        // time after it lets that request finish loading.
        frames(1);
        seconds(1.0);
        adsManager* m = adsManager::find();
        EXPECT_TRUE(m && m->interstitialLoaded());
        return *m;
    }
    std::vector<std::string> events;
};

TEST_F(AdsManagerTest,
       TheFirstFrameInitialisesTheMobileSdkRequestsAnInterstitialThenInitialisesVideos) {
    loadInline(scene({kAdds}));
    frames(1);
    // The whole list is compared, so an extra event, such as a banner request at start, fails the
    // test just as a wrong order does.
    EXPECT_EQ(events,
              (std::vector<std::string>{"ad.init:mobile", "ad.request:interstitial:inter-test",
                                        "ad.init:video"}));
    EXPECT_EQ(mobile().appId(), "app-test");
    EXPECT_EQ(video().gameId(), "7654321");
    // The scene fragment does not mention VexaTestMode, so this is the value the manager has by
    // default.
    EXPECT_TRUE(video().testMode());
    EXPECT_EQ(mobile().counters().interstitialRequests, 1);
}

TEST_F(AdsManagerTest, TheTestModeFlagComesFromTheScene) {
    loadInline(
        R"({"objects": [{"name": "adds", "components": [{"type": "adsManager", "VexaTestMode": false}]}]})");
    frames(1);
    EXPECT_FALSE(video().testMode());
}

TEST_F(AdsManagerTest, AdmobVexaShowShowsALoadedInterstitialAndAtOnceRequestsANewOne) {
    adsManager& m = startedWithLoadedInterstitial();
    // Kept only to compare addresses. The ad behind it is released by the show, so it must not be
    // dereferenced afterwards.
    const InterstitialAd* before = m.interstitial();
    m.AdmobVexaShow();
    EXPECT_EQ(mobile().counters().interstitialShown, 1);
    EXPECT_EQ(mobile().counters().interstitialRequests, 2)
        << "the new request follows the show at once";
    EXPECT_NE(m.interstitial(), before);
    EXPECT_FALSE(m.interstitialLoaded());
    EXPECT_EQ(video().videosShown(), 0);
    EXPECT_EQ(mobile().liveAds(AdKind::Interstitial), 1) << "the shown one is released";

    // A second call before the new one has loaded: the default video placement.
    m.AdmobVexaShow();
    EXPECT_EQ(mobile().counters().interstitialShown, 1);
    EXPECT_EQ(video().videosShown(), 1);
    EXPECT_EQ(count("ad.show:video"), 1) << "the default placement, unnamed";
    EXPECT_EQ(mobile().counters().interstitialRequests, 2);

    // The shown interstitial closes on its own; the new one loads a second after its request.
    seconds(1.0);
    // Releasing the shown interstitial did not cut it short: its close event still arrives after
    // the manager has moved on to the next one.
    EXPECT_EQ(count("ad.close:interstitial:inter-test"), 1);
    EXPECT_TRUE(m.interstitialLoaded());
}

TEST_F(AdsManagerTest, VexaJustNeverShowsTheInterstitialEvenWhenOneIsLoaded) {
    adsManager& m = startedWithLoadedInterstitial();
    m.VexaJust();
    EXPECT_EQ(video().videosShown(), 1);
    EXPECT_EQ(mobile().counters().interstitialShown, 0);
    EXPECT_TRUE(m.interstitialLoaded());

    // Waits out the first video, so that the unready state set next is the reason nothing is
    // shown. The interstitial is still loaded at that point and must stay unused.
    seconds(1.1);
    video().setReady(false);
    m.VexaJust();
    EXPECT_EQ(video().videosShown(), 1);
    EXPECT_EQ(mobile().counters().interstitialShown, 0);
}

TEST_F(AdsManagerTest, WithNeitherSourceReadyTheShowsDoNothing) {
    // Both sources are turned off before the scene loads, so the manager's very first request
    // already meets an unready interstitial.
    mobile().setFill(AdKind::Interstitial, Fill::Unready);
    video().setReady(false);
    loadInline(scene({kAdds}));
    frames(2);
    adsManager* m = adsManager::find();
    ASSERT_TRUE(m);
    m->AdmobVexaShow();
    m->VexaJust();
    m->ShowInterstial();
    frames(2);
    EXPECT_EQ(mobile().counters().interstitialShown, 0);
    EXPECT_EQ(video().videosShown(), 0);
    EXPECT_EQ(mobile().counters().interstitialRequests, 1)
        << "load failures are not observed, no retry";
}

TEST_F(AdsManagerTest, ShowInterstialAsksForNoNewInterstitialSoAdmobVexaShowFallsBackToVideo) {
    adsManager& m = startedWithLoadedInterstitial();
    m.ShowInterstial();
    EXPECT_EQ(mobile().counters().interstitialShown, 1);
    EXPECT_EQ(mobile().counters().interstitialRequests, 1);
    // Three seconds are well beyond the one second a load takes, so an interstitial requested
    // behind the scenes would be ready by now and would be shown instead of the video.
    seconds(3.0);
    m.AdmobVexaShow();
    EXPECT_EQ(mobile().counters().interstitialShown, 1);
    EXPECT_EQ(video().videosShown(), 1);
}

TEST_F(AdsManagerTest, AFinishedVideoShownByTheManagerPaysThroughEveryRegisteredRewardedVideos) {
    mobile().setFill(AdKind::Interstitial, Fill::Unready);  // AdmobVexaShow falls back to video
    loadInline(scene({kAdds, rewardButton("Reward A"), rewardButton("Reward B")}));
    frames(1);
    // The manager starts the video but does not pay. Each registered RewardedVideos hears of the
    // finish and adds 500, so two buttons make 1000, and after one is removed the next video
    // brings 1500.
    adsManager::find()->VexaJust();
    seconds(1.0);
    EXPECT_EQ(engine().prefs().GetInt("coins"), 1000);

    Object::Destroy(find("Reward B"));
    // The removal needs a frame to take effect; only then is the listener gone before the next
    // video finishes.
    frames(1);
    adsManager::find()->AdmobVexaShow();
    EXPECT_EQ(video().videosShown(), 2);
    seconds(1.0);
    EXPECT_EQ(engine().prefs().GetInt("coins"), 1500) << "the removed one is not called";
    // The manager is still in the scene, so a count of one also shows that it does not register as
    // a listener itself.
    EXPECT_EQ(video().listenerCount(), 1u);
}

TEST_F(AdsManagerTest, FindTakesTheManagerOfTheActiveObjectNamedAddsAtTheMomentOfTheCall) {
    loadInline(R"({"objects": [{"name": "Other", "components": [{"type": "adsManager"}]}]})");
    EXPECT_EQ(adsManager::find(), nullptr) << "no object named adds";
    loadInline(R"({"objects": [{"name": "adds"}]})");
    EXPECT_EQ(adsManager::find(), nullptr) << "adds without a manager";
    loadInline(
        R"({"objects": [{"name": "adds", "active": false, "components": [{"type": "adsManager"}]}]})");
    EXPECT_EQ(adsManager::find(), nullptr) << "an inactive adds";
    // Here the object is a child of Canvas, so the lookup has to reach below the root objects.
    loadInline(R"({"objects": [{"name": "Canvas", "children": [)" + std::string(kAdds) + "]}]}");
    adsManager* first = adsManager::find();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->interstialid, "inter-test");
    loadInline(scene({kAdds}), "Next");
    adsManager* second = adsManager::find();
    ASSERT_TRUE(second);
    // Comparing with the object found now shows that the lookup follows the scene change and does
    // not hold on to the manager of the earlier scene.
    EXPECT_EQ(&second->gameObject(), find("adds"));
}

TEST_F(AdsManagerTest, ReplacedAndLeftBehindInterstitialsAndBannersAreReleased) {
    loadInline(scene({kAdds}));
    frames(1);
    adsManager* m = adsManager::find();
    // With the request from the first frame this makes three interstitials in turn, and each new
    // one has to release the one before it for the live count to stay at 1.
    m->RequestInterstitial();
    m->RequestInterstitial();
    EXPECT_EQ(mobile().liveAds(AdKind::Interstitial), 1);
    m->RequestBanner();
    m->RequestBanner();
    m->ShowBannerAd();
    EXPECT_EQ(mobile().liveAds(AdKind::Banner), 1);
    // The scene is left while the second banner is still loading. The two seconds further down
    // outlast that load, so a banner that survived its manager would be counted as shown.
    engine().scenes().startEmpty("Elsewhere");
    frames(1);
    EXPECT_EQ(mobile().liveAds(AdKind::Interstitial), 0);
    EXPECT_EQ(mobile().liveAds(AdKind::Banner), 0);
    seconds(2.0);
    EXPECT_EQ(mobile().counters().bannerShown, 0) << "a released banner never shows";
}

TEST_F(AdsManagerTest, TheBannerHandlersRequestAtTheTopShowWhenLoadedAndDestroy) {
    loadInline(scene({kAdds}));
    frames(1);
    adsManager* m = adsManager::find();
    m->ShowBannerAd();  // no banner view yet: nothing
    m->RequestBanner();
    ASSERT_TRUE(m->bannerView());
    EXPECT_EQ(m->bannerView()->adUnitId(), "banner-test");
    EXPECT_EQ(m->bannerView()->position(), AdPosition::Top);
    EXPECT_EQ(m->bannerView()->size().height, AdSize::Banner.height);
    // Twice the time a banner needs after ShowBannerAd, so a load started by RequestBanner would
    // have shown up here.
    seconds(2.0);
    EXPECT_FALSE(m->bannerShowing()) << "RequestBanner loads nothing";
    m->ShowBannerAd();
    seconds(1.0);
    EXPECT_TRUE(m->bannerShowing());
    EXPECT_EQ(mobile().counters().bannerShown, 1);
    m->DestroyBannerAd();
    EXPECT_FALSE(m->bannerShowing());
    EXPECT_EQ(mobile().liveAds(AdKind::Banner), 0);
    // After the destroy there is no view left: showing and destroying again must both do nothing,
    // and the shown count stays at 1.
    m->ShowBannerAd();
    m->DestroyBannerAd();
    seconds(2.0);
    EXPECT_EQ(mobile().counters().bannerShown, 1);
}

TEST_F(AdsManagerTest, AButtonBoundInTheSceneCallsTheManager) {
    // The scene binds the click by names alone: the object, the component type on it and the
    // handler. The press therefore also proves that ShowInterstial can be reached by its name.
    loadInline(scene({kAdds, R"({"name": "Show", "components": [{"type": "Button", "onClick": [
        {"target": "adds", "component": "adsManager", "handler": "ShowInterstial"}]}]})"}));
    frames(1);
    seconds(1.0);
    ASSERT_TRUE(find("Show")->getComponent<Button>()->press());
    EXPECT_EQ(mobile().counters().interstitialShown, 1);
}

TEST_F(AdsManagerTest, BannerAdRequestsAndShowsATopBannerOnItsFirstFrameUntilDestroyed) {
    loadInline(
        R"({"objects": [{"name": "Banner", "components": [{"type": "bannerAd", "bannerid": "own-banner"}]}]})");
    frames(1);
    auto* b = first<game::bannerAd>();
    ASSERT_TRUE(b && b->bannerView());
    EXPECT_EQ(b->bannerView()->adUnitId(), "own-banner");
    EXPECT_EQ(b->bannerView()->position(), AdPosition::Top);
    EXPECT_EQ(count("ad.request:banner:own-banner"), 1);
    seconds(1.0);
    EXPECT_TRUE(b->bannerShowing());
    EXPECT_EQ(count("ad.show:banner:own-banner"), 1);
    seconds(5.0);
    EXPECT_TRUE(b->bannerShowing()) << "it lives until destroyed";
    b->DestroyBannerAd();
    EXPECT_FALSE(b->bannerShowing());
    EXPECT_EQ(count("ad.destroy:banner:own-banner"), 1);
}

TEST_F(AdsManagerTest, AdsScriptOpensTheLinkItIsGivenAndTheEngineRefusesOthers) {
    loadInline(R"({"objects": [{"name": "Link", "components": [{"type": "AdsScript"}]}]})");
    auto* a = first<game::AdsScript>();
    ASSERT_TRUE(a);
    a->InsertGameLink("https://example.com/game");
    EXPECT_EQ(engine().application().lastLink(), "https://example.com/game");
    // A refused link leaves lastLink as it was, so the earlier address still standing there is the
    // sign of the refusal.
    a->InsertGameLink("file:///etc/passwd");
    EXPECT_EQ(engine().application().lastLink(), "https://example.com/game");
    const TypeInfo* t = Registry::instance().find("AdsScript");
    ASSERT_TRUE(t && t->handler("InsertGameLink"));
    // The handler takes a string, which is how a scene binding can hand it the link to open.
    EXPECT_EQ(t->handler("InsertGameLink")->arg, ArgKind::String);
}

}  // namespace
}  // namespace pounce::testing
