// The asynchronous load routine in its progress and plain forms, LevelLoader,
// ProgressSceneLoader and loadlevel, on a tiny build of their own (content/ next to this file).
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/time.h"
#include "engine/ui.h"
#include "game/state/asynchronous_load.h"
#include "game/state/scene_loaders.h"
#include "game_fixture.h"
#include "kits/ads/mobile_ads.h"
#include "kits/kit_setup.h"

namespace pounce::testing {
namespace {

using game::LevelLoader;
using game::LoadDisplay;
using game::ProgressSceneLoader;

// A component that owns the routine in the tests, as the level controller would.
struct LoadOwner : Component {};

// Replaces the fixture's engine with one that reads the small build beside this file, and keeps a
// label and a bar outside the scenes, so what a loader last wrote can still be read after the
// scene it ran in is gone.
class SceneLoadersTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();  // registers every type
        // The first engine is destroyed before the second is built. Assigning the new one directly
        // would have both alive for a moment.
        engine_.reset();
        EngineOptions o;
        o.contentDir = std::filesystem::path(__FILE__).parent_path() / "content";
        engine_ = std::make_unique<Engine>(o);
        installPlatform(*engine_);
        // loadIndex gives back something that tests false on success, and the tests load by build
        // index and by name, so set-up stops here if the index can't be read.
        ASSERT_FALSE(engine_->scenes().loadIndex());
        loadInline(R"({"objects": [{"name": "Root"}]})", "Start");
        // Set after "Start" is loaded. One object per slice spreads the load over frames, with
        // progress rising by 0.1125 a step, so the half-way values below are seen and not jumped
        // over.
        engine_->scenes().objectsPerSlice = 1;  // "Target" builds in eight steps of 0.9 / 8
    }
    std::string scene() { return engine().scenes().activeSceneName(); }
    LoadOwner& owner() { return engine().createObject("Owner").addComponent<LoadOwner>(); }
    // Matches a whole log line, not a part of one.
    bool logged(const std::string& line) {
        const auto& l = engine().log().lines();
        return std::find(l.begin(), l.end(), line) != l.end();
    }

    // Widgets outside any scene: they keep what the routine last showed after the swap.
    GameObject shelf{"Shelf"};
    Text& label = shelf.addComponent<Text>();
    Image& bar = shelf.addComponent<Image>();
};

TEST_F(SceneLoadersTest, ProgressFormShowsTheRoundedPercentageOfTheClampedRatio) {
    const LoadDisplay d{&label, &bar};
    // 0.45 / 0.9 = 0.5, which gives the bar its fill and the label its 50%. The result is false
    // because the load has not reached 0.9 and activation must wait.
    EXPECT_FALSE(game::showLoadProgress(0.45f, d));
    EXPECT_EQ(label.text, "50%");
    EXPECT_FLOAT_EQ(bar.fillAmount(), 0.5f);
    EXPECT_FALSE(game::showLoadProgress(0.9f * 0.125f, d));
    EXPECT_EQ(label.text, "12%") << "12.5 goes to the even neighbour";
    // Ties go to the even number: 37.5 goes up to 38 and 62.5 goes down to 62. Rounding halves
    // upwards would give 63 for the second.
    EXPECT_EQ(game::roundedPercent(0.375f), "38%");
    EXPECT_EQ(game::roundedPercent(0.625f), "62%");
    EXPECT_FALSE(game::showLoadProgress(0.0f, d));
    EXPECT_EQ(label.text, "0%");
}

TEST_F(SceneLoadersTest, ProgressFormAtTheHoldPointShowsAFullLoadAndAllowsActivationInTheSameStep) {
    const LoadDisplay d{&label, &bar};
    // At 0.9 the ratio is 1, and the same call that writes 100% returns true, so the caller needs
    // no further step before it allows activation.
    EXPECT_TRUE(game::showLoadProgress(0.9f, d));
    EXPECT_EQ(label.text, "100%");
    EXPECT_FLOAT_EQ(bar.fillAmount(), 1.0f);
}

TEST_F(SceneLoadersTest, TheProgressFormRoutineShowsEveryStepAndSwapsInTheFrameThatAllowsIt) {
    owner().startRoutine(game::AsynchronousLoad("Target", {&label, &bar}));
    EXPECT_EQ(label.text, "") << "the first step waits a frame";
    // The flags prove that the intermediate values were really shown. Without them the loop would
    // also pass if the load jumped straight to the end.
    bool sawEighth = false, sawHalf = false;
    // Stops at the swap, and after 30 frames in any case, so a load that hangs fails the scene
    // check below and does not run for ever.
    for (int i = 0; i < 30 && scene() == "Start"; ++i) {
        frames(1);
        // The eighth is one step of 0.1125 / 0.9 = 0.125, and the half is four steps, 0.45 / 0.9.
        // Bar and label are compared in the same frame, so they must come from the same progress
        // value.
        if (bar.fillAmount() == 0.125f) sawEighth = sawEighth || label.text == "12%";
        if (bar.fillAmount() == 0.5f) sawHalf = sawHalf || label.text == "50%";
        if (scene() != "Start") {
            EXPECT_EQ(label.text, "100%") << "the swap follows the step that saw 0.9";
            EXPECT_FLOAT_EQ(bar.fillAmount(), 1.0f);
        } else {
            EXPECT_NE(label.text, "100%") << "activation is allowed in the step that shows 100%";
        }
    }
    EXPECT_EQ(scene(), "Target");
    EXPECT_TRUE(sawEighth);
    EXPECT_TRUE(sawHalf);
}

TEST_F(SceneLoadersTest, ThePlainFormShowsNothingAndStillMovesOn) {
    owner().startRoutine(game::AsynchronousLoad("Target"));
    // Twenty frames leave room for the first frame of waiting and the eight build steps.
    frames(20);
    EXPECT_EQ(scene(), "Target");
}

TEST_F(SceneLoadersTest, ALoadStartedAtTimeScaleZeroStillAdvances) {
    // The frame count is the same as at normal speed, so the routine must wait by frames. A wait
    // in scaled time would never end here.
    Time::setTimeScale(0.0f);
    owner().startRoutine(game::AsynchronousLoad("Target", {&label, &bar}));
    frames(20);
    EXPECT_EQ(scene(), "Target");
}

TEST_F(SceneLoadersTest, LevelLoaderShowsTheRawProgressOnTheBarAndTheUnclampedPercentage) {
    loadInline(R"({"objects": [
        {"name": "Loading"},
        {"name": "Loader", "components": [{"type": "LevelLoader", "Loading_Gameobject": "Loading"}]}]})",
               "Start");
    // The component hides "Loading" during this frame, so it has to pass before the load is
    // started and the object is expected to be visible.
    frames(1);
    EXPECT_FALSE(find("Loading")->activeSelf()) << "hidden on the first frame";
    auto* loader = first<LevelLoader>();
    // The widgets are set by hand because they live outside the scene, where a path in the JSON
    // can't name them.
    loader->loadingText = &label;
    loader->sliderBar = &bar;
    // Hidden first, so that the check after the call proves laod_scen shows the bar's object
    // itself.
    shelf.SetActive(false);
    loader->laod_scen(1);
    EXPECT_TRUE(shelf.activeSelf()) << "the bar's object is shown";
    EXPECT_TRUE(find("Loading")->activeSelf());
    EXPECT_EQ(label.text, "0%") << "no frame of waiting first";
    bool sawHalf = false;
    for (int i = 0; i < 30 && scene() == "Start"; ++i) {
        frames(1);
        // The two displays differ on purpose: at progress 0.45 the bar takes 0.45 as it is, while
        // the text divides by 0.9 and reads 50%. At the end the bar therefore stops at 0.9 beside
        // a text of 100%.
        if (bar.fillAmount() == 0.45f) sawHalf = sawHalf || label.text == "50%";
        if (scene() != "Start") {
            EXPECT_EQ(label.text, "100%");
            EXPECT_FLOAT_EQ(bar.fillAmount(), 0.9f) << "the raw progress";
        }
    }
    EXPECT_TRUE(sawHalf);
    EXPECT_EQ(scene(), "Target");
}

TEST_F(SceneLoadersTest, LevelLoaderAsksTheAdManagerForAnInterstitial) {
    loadInline(R"({"objects": [
        {"name": "adds", "components": [{"type": "adsManager", "interstialid": "i"}]},
        {"name": "Loader", "components": [{"type": "LevelLoader"}]}]})",
               "Start");
    frames(1);
    seconds(1.0);
    // The request goes out from laod_scen itself: no frame runs between the call and the count,
    // which must be exactly one.
    first<LevelLoader>()->laod_scen(1);
    EXPECT_EQ(engine().system<ads::MobileAdsSystem>()->counters().interstitialShown, 1);
}

TEST_F(SceneLoadersTest, ProgressSceneLoaderTruncatesThePercentage) {
    loadInline(R"({"objects": [
        {"name": "Backdrop"},
        {"name": "Bar", "components": [{"type": "Slider"}]},
        {"name": "Loader", "components": [{"type": "ProgressSceneLoader", "laodingBK": "Backdrop", "slider": "Bar"}]}]})",
               "Start");
    // No frame has run since the scene was loaded, so the hiding can't be left to a first update.
    EXPECT_FALSE(find("Backdrop")->activeSelf()) << "hidden when the component is created";
    auto* loader = first<ProgressSceneLoader>();
    loader->progressText = &label;
    // 99.9 is cut to 99, where rounding would show 100%. The slider gets the value unchanged.
    loader->UpdateProgressUI(0.999f);
    EXPECT_EQ(label.text, "99%");
    EXPECT_FLOAT_EQ(find("Bar")->getComponent<Slider>()->value(), 0.999f);
    EXPECT_EQ(game::truncatedPercent(0.45f), "45%");
}

TEST_F(SceneLoadersTest, ProgressSceneLoaderShowsTheBackdropStartsAtZeroAndNeverHoldsTheLoadBack) {
    loadInline(R"({"objects": [
        {"name": "Backdrop"},
        {"name": "Loader", "components": [{"type": "ProgressSceneLoader", "laodingBK": "Backdrop"}]}]})",
               "Start");
    auto* loader = first<ProgressSceneLoader>();
    loader->progressText = &label;
    // A mark that LoadScene has to overwrite, which shows that the 0% below comes from the call
    // and not from an earlier state.
    label.text = "?";
    loader->LoadScene("Target");
    EXPECT_TRUE(find("Backdrop")->activeSelf());
    EXPECT_EQ(label.text, "0%");
    // The operation is held as soon as the call returns. No slider is set in this scene, and the
    // load must still run to its end.
    EXPECT_TRUE(loader->operation);
    frames(20);
    EXPECT_EQ(scene(), "Target");
}

TEST_F(SceneLoadersTest, LoadlevelLoadsBuildIndexSevenAtOnce) {
    loadInline(R"({"objects": [{"name": "Go", "components": [{"type": "loadlevel"}]}]})", "Start");
    // The component needs no call from outside and shows no progress: running its first frame is
    // enough.
    frames(1);
    EXPECT_EQ(scene(), "Seventh") << "swapped at the end of its first frame";
}

TEST_F(SceneLoadersTest, ASceneThatIsNotInTheBuildIsLoggedAndTheSceneStays) {
    loadInline(R"({"objects": [
        {"name": "A", "components": [{"type": "LevelLoader"}]},
        {"name": "B", "components": [{"type": "ProgressSceneLoader"}]}]})",
               "Start");
    frames(1);
    // All three ways of loading are given a target outside the build. The message names the index
    // or the name, depending on how the scene was asked for.
    first<LevelLoader>()->laod_scen(99);
    first<ProgressSceneLoader>()->LoadScene("Nowhere");
    owner().startRoutine(game::AsynchronousLoad("Elsewhere", {&label, &bar}));
    // The routine does not ask for its scene until it has been run, so frames must pass before its
    // log line is checked.
    frames(10);
    EXPECT_EQ(scene(), "Start");
    EXPECT_TRUE(logged("Scene with build index 99 is not in the build; staying in \"Start\""));
    EXPECT_TRUE(logged("Scene \"Nowhere\" is not in the build; staying in \"Start\""));
    EXPECT_TRUE(logged("Scene \"Elsewhere\" is not in the build; staying in \"Start\""));
    // A refused load leaves the operation empty, so it can be told apart from one that is under
    // way.
    EXPECT_FALSE(first<ProgressSceneLoader>()->operation);
}

}  // namespace
}  // namespace pounce::testing
