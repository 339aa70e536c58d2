/*
 * Runs a countdown frame by frame and compares its label and its game-over flag with the time that
 * has passed. DisplayTimer keeps minutes, seconds and isGameOver in statics, and ShooterPlayer
 * does the same with curr_health, so values carry over from test to test. The fixture therefore
 * sets them before each scene is loaded, and the clock starts from what it finds there.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/ui.h"
#include "game/level/display_timer.h"
#include "kits/kit_setup.h"
#include "kits/shooter/shooter_player.h"
#include "level_test_support.h"

namespace pounce::testing {
namespace {

using game::DisplayTimer;

// A mission clock on a label, in a scene with or without the shooter kit's player.
class MissionClock : public LevelFixture {
  protected:
    void SetUp() override {
        LevelFixture::SetUp();
        DisplayTimer::isGameOver = true;  // a start must clear it
        // The mission also ends when this value is 1 or less, so a low one left by another test
        // would stop the clock.
        ShooterPlayer::curr_health = 100.0f;
    }
    // The order matters: restartAt may replace the engine and with it the scene, and the start
    // values must be in place before the scene loads. The parameter seconds hides the fixture's
    // seconds() in here.
    void clock(float minutes, float seconds, bool withPlayer = false, double dt = 1.0 / 60.0) {
        restartAt(dt);
        DisplayTimer::minutes = minutes;
        DisplayTimer::seconds = seconds;
        loadInline(
            std::string(R"({"objects": [
          {"name": "Clock", "components": [{"type": "Text", "text": "scene text"},
            {"type": "DisplayTimer", "timer": "Clock", "brindlemoor_link": "https://b.example",
             "tessavane_link": "https://t.example"}]})") +
            (withPlayer ? R"(, {"name": "Hero", "components": [{"type": "ShooterPlayer"}]})" : "") +
            "]}");
    }
    // Does nothing if the engine already has this frame time. Otherwise the old engine is
    // destroyed before the new one is built, so the two never overlap, and the platform is
    // installed again.
    void restartAt(double dt) {
        if (dt == engine().time().frameTime) return;
        engine_.reset();
        EngineOptions o;
        o.frameTime = dt;
        engine_ = std::make_unique<Engine>(o);
        installPlatform(*engine_);
    }
    std::string shown() { return find("Clock")->getComponent<Text>()->text; }
};

TEST_F(MissionClock, ASecondOfTheClockIsSixtyFramesAtSixtyFramesASecond) {
    clock(1, 0);
    frames(1);
    EXPECT_FALSE(DisplayTimer::isGameOver);
    EXPECT_EQ(shown(), "0:59");  // the first running frame takes a second off
    frames(59);
    EXPECT_EQ(shown(), "0:59");
    frames(1);
    EXPECT_EQ(shown(), "0:58");
    // 59 seconds after the first frame the clock shows 0:0; the next frame ends the mission.
    frames(60 * 57);
    // This is frame 1 + 58 x 60 = 3481, so 58 seconds have come off 0:59. The label does not pad
    // its seconds with a zero.
    EXPECT_EQ(shown(), "0:1");
    frames(60);
    EXPECT_EQ(shown(), "0:0");
    EXPECT_FALSE(DisplayTimer::isGameOver);
    frames(1);
    EXPECT_TRUE(DisplayTimer::isGameOver);
    frames(100);
    EXPECT_EQ(shown(), "0:0");
}

TEST_F(MissionClock, FramesThatDoNotDivideASecondKeepTheClockWithinAFrame) {
    // 0.03 s frames: 33 frames are 0.99 s, 34 are 1.02 s. The clock reaches 0:0 in the first
    // frame that ends 599 s or more after the first one, not 599 x 34 frames later.
    clock(10, 0, false, 0.03);
    frames(1);
    EXPECT_EQ(shown(), "9:59");
    // 599 / 0.03 is 19966.67, rounded up to 19967 frames after the first, so zeroFrame is 19968.
    // One frame has already run, so zeroFrame - 2 more stop one short, at 598.98 s.
    const int zeroFrame = 1 + static_cast<int>(std::ceil(599.0 / 0.03));
    frames(zeroFrame - 2);
    EXPECT_EQ(shown(), "0:1");
    frames(1);
    EXPECT_EQ(shown(), "0:0");
}

TEST_F(MissionClock, ThreeSecondsRunFromTwoToZeroInTwoSecondsAndStandWhilePaused) {
    clock(0, 3);
    frames(1);
    EXPECT_EQ(shown(), "0:2");
    seconds(1.0);
    EXPECT_EQ(shown(), "0:1");
    engine().time().timeScale = 0.0;
    seconds(5.0);
    EXPECT_EQ(shown(), "0:1");
    engine().time().timeScale = 1.0;
    // 0.98 s falls short of the next whole second and 0.03 s more passes it, so the five paused
    // seconds added nothing.
    seconds(0.98);
    EXPECT_EQ(shown(), "0:1");
    seconds(0.03);
    EXPECT_EQ(shown(), "0:0");
}

// A clock that starts at 0:0 ends in its first frame without writing the label, unlike one that
// runs down and shows 0:0.
TEST_F(MissionClock, NoStartValueEndsTheMissionAtOnceAndLeavesTheLabel) {
    clock(0, 0);
    frames(1);
    EXPECT_TRUE(DisplayTimer::isGameOver);
    EXPECT_EQ(shown(), "scene text");
}

// The limit includes 1 itself; at 1.5 the clock runs on and its first frame takes 0:30 to 0:29.
TEST_F(MissionClock, AHealthCopyOfOneOrLessEndsTheMission) {
    for (const float health : {1.0f, 0.0f, 1.5f}) {
        SCOPED_TRACE(health);
        clock(0, 30);
        ShooterPlayer::curr_health = health;
        frames(1);
        EXPECT_EQ(DisplayTimer::isGameOver, health <= 1.0f);
        EXPECT_EQ(shown(), health <= 1.0f ? "scene text" : "0:29");
    }
}

TEST_F(MissionClock, ThePlayerDownRaisesTheFlagEveryFrame) {
    clock(5, 0, true);
    frames(1);
    EXPECT_FALSE(DisplayTimer::isGameOver);
    find("Hero")->getComponent<ShooterPlayer>()->hitPoints = 0.0f;
    frames(1);
    EXPECT_TRUE(DisplayTimer::isGameOver);
    // Cleared by hand to show that the flag is raised again while the player is down, not just at
    // the moment it falls.
    DisplayTimer::isGameOver = false;
    frames(1);
    EXPECT_TRUE(DisplayTimer::isGameOver);
}

TEST_F(MissionClock, AClockWithoutALabelStillCountsDown) {
    restartAt(1.0 / 60.0);
    DisplayTimer::minutes = 0;
    DisplayTimer::seconds = 2;
    loadInline(R"({"objects": [{"name": "Clock", "components": [{"type": "DisplayTimer"}]}]})");
    // The first frame takes 2 to 1 and the next 60 take 1 to 0; the frame after that ends the
    // mission.
    frames(61);
    EXPECT_FLOAT_EQ(DisplayTimer::seconds, 0.0f);
    EXPECT_FALSE(DisplayTimer::isGameOver);
    frames(1);
    EXPECT_TRUE(DisplayTimer::isGameOver);
}

TEST_F(MissionClock, TheButtonsOpenTheirStorePages) {
    clock(1, 0);
    auto* t = first<DisplayTimer>();
    t->Brindlemoor();
    EXPECT_EQ(engine().application().lastLink(), "https://b.example");
    t->tessavane();
    EXPECT_EQ(engine().application().lastLink(), "https://t.example");
}

}  // namespace
}  // namespace pounce::testing
