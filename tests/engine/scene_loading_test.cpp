/*
 * Checks how one scene replaces another: in the background, held back, at once, or not at all when
 * the load fails. Each test begins in "First" and runs frames itself, because an accepted load
 * takes effect only as frames pass. Results are read from the active scene's name, the load
 * operation, the shared journal and the engine log.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/engine_types.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "recorder.h"

namespace pounce::testing {
namespace {

struct Survivor : Component {
    static inline int carried = 0;  // process-wide, like the game's level values
};

class SceneLoading : public ::testing::Test {
  protected:
    // Component types are registered before any scene is loaded. The journal outlives each test,
    // so lines from an earlier one are cleared before "First" starts. A false result from
    // loadIndex() means success, while startWith() returns true on success.
    void SetUp() override {
        registerEngineTypes();
        registerRecorder();
        journal().clear();
        EngineOptions o;
        o.contentDir = POUNCE_ENGINE_TEST_CONTENT;
        engine = std::make_unique<Engine>(o);
        ASSERT_FALSE(engine->scenes().loadIndex());
        ASSERT_TRUE(engine->scenes().startWith("First"));
    }
    std::string scene() const { return engine->scenes().activeSceneName(); }
    std::unique_ptr<Engine> engine;
};

TEST_F(SceneLoading, HeldBackLoadStopsAtExactlyPointNineUntilAllowed) {
    // At two objects per slice, five objects need at least three slices, which leaves progress
    // values between the ends to observe.
    engine->scenes().objectsPerSlice = 2;  // five objects: the build spans several frames
    auto op = engine->scenes().loadSceneAsync("Second");
    ASSERT_TRUE(op);
    op->setAllowSceneActivation(false);
    std::vector<float> seen;
    for (int i = 0; i < 20; ++i) {
        engine->frame();
        seen.push_back(op->progress());
    }
    EXPECT_EQ(seen.front(), 0.0f) << "the request frame builds nothing";
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i], seen[i - 1]);
    // At least one value strictly between 0 and 0.9 shows that the build was spread over frames
    // rather than done in one.
    EXPECT_GT(std::count_if(seen.begin(), seen.end(), [](float p) { return p > 0 && p < 0.9f; }),
              0);
    EXPECT_EQ(seen.back(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(scene(), "First") << "the running scene keeps running";

    op->setAllowSceneActivation(true);
    // The build is already complete at 0.9, so a single frame is enough for the swap.
    engine->frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(scene(), "Second");
    EXPECT_TRUE(engine->scenes().activeScene()->find("Root/B"));
}

TEST_F(SceneLoading, TheOldSceneGoesAwayAndTheNewOneStartsAtTheSwap) {
    // Lets "First" run a frame and then drops its lines, so the journal holds only what happens
    // from the load request on.
    engine->frame();
    journal().clear();
    auto op = engine->scenes().loadSceneAsync(1);
    ASSERT_TRUE(op);
    engine->runFrames(2);
    EXPECT_EQ(scene(), "Second");
    const auto& j = journal();
    const auto destroyed = std::find(j.begin(), j.end(), "first:destroy");
    const auto awoken = std::find(j.begin(), j.end(), "second:awake");
    // Both lines must exist before their positions are compared, since a missing one would yield
    // end(). No frame may run between the searches and the comparison either: a new line could
    // reallocate the vector and invalidate the iterators.
    ASSERT_NE(destroyed, j.end());
    ASSERT_NE(awoken, j.end());
    EXPECT_LT(destroyed, awoken);
}

TEST_F(SceneLoading, AnImmediateLoadSwapsAtTheEndOfTheFrameAndStaticsSurvive) {
    Survivor::carried = 42;
    ASSERT_TRUE(engine->scenes().loadScene("Second"));
    EXPECT_EQ(scene(), "First");
    engine->frame();
    EXPECT_EQ(scene(), "Second");
    EXPECT_EQ(Survivor::carried, 42);
    // The name comes from the active scene, so this asks for the scene that is already running,
    // and the load must still be accepted.
    ASSERT_TRUE(engine->scenes().loadScene(engine->scenes().activeScene()->name()));
    engine->frame();
    EXPECT_EQ(scene(), "Second") << "reloading the running scene";
}

TEST_F(SceneLoading, ALoadStartedAtTimeScaleZeroStillAdvances) {
    engine->time().timeScale = 0.0;
    auto op = engine->scenes().loadSceneAsync("Second");
    // Loading is driven by frames, not by scaled game time, so three frames complete it even with
    // the clock stopped.
    engine->runFrames(3);
    EXPECT_TRUE(op->isDone());
}

TEST_F(SceneLoading, ScenesOutsideTheBuildOrBrokenOnesLeaveTheSceneAsItIs) {
    // An index of 0 or more selects the load by build index; -1 selects the load by name. The
    // logged text is only the expected start of a line.
    struct Case {
        std::string name;
        int index;
        std::string logged;
    };
    const Case cases[] = {
        {"Nowhere", -1, "Scene \"Nowhere\" is not in the build; staying in \"First\""},
        {"", 9, "Scene with build index 9 is not in the build; staying in \"First\""},
        {"Broken", -1, "Scene \"Broken\" failed to load"},
    };
    for (const auto& c : cases) {
        auto op = c.index >= 0 ? engine->scenes().loadSceneAsync(c.index)
                               : engine->scenes().loadSceneAsync(c.name);
        EXPECT_FALSE(op) << c.name;
        // The index case has an empty name, so "x" stands in as a name that is refused too.
        EXPECT_FALSE(engine->scenes().loadScene(c.name.empty() ? "x" : c.name));
        engine->runFrames(2);
        EXPECT_EQ(scene(), "First");
        const auto& lines = engine->log().lines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            // rfind with position 0 matches only at the start of the line, so more detail may
            // follow the expected text.
            return l.rfind(c.logged, 0) == 0;
        })) << c.logged;
    }
}

}  // namespace
}  // namespace pounce::testing
