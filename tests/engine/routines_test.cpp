/*
 * Checks when routines and delayed calls advance, and what ends them. The coroutines report
 * through pointers to locals of the test, so those locals must outlive the last frame that is run.
 * A Recorder component owns the routines, and time moves only when a test runs frames on the
 * engine.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/routine_scheduler.h"
#include "engine/scene_manager.h"
#include "recorder.h"

namespace pounce::testing {
namespace {

class Routines : public ::testing::Test {
  protected:
    void SetUp() override {
        registerRecorder();
        engine.scenes().startEmpty();
        owner = &engine.createObject("owner").addComponent<Recorder>();
    }
    Engine engine;
    Recorder* owner = nullptr;
};

// Has no end of its own; it stops only when its owner or the scheduler drops it. The first count
// happens on starting, so three frames give 1 + 3 = 4.
Routine countFrames(int* n) {
    while (true) {
        ++*n;
        co_await NextFrame{};
    }
}

Routine afterSeconds(double s, bool* done) {
    co_await WaitSeconds{s};
    *done = true;
}

TEST_F(Routines, ARoutineRunsAtOnceUpToItsFirstWait) {
    int n = 0;
    owner->startRoutine(countFrames(&n));
    EXPECT_EQ(n, 1);
    engine.runFrames(3);
    EXPECT_EQ(n, 4);
}

TEST_F(Routines, FrameWaitsAdvanceAtTimeScaleZeroButGameTimeWaitsDoNot) {
    int n = 0;
    bool done = false;
    engine.time().timeScale = 0.0;
    owner->startRoutine(countFrames(&n));
    owner->startRoutine(afterSeconds(0.5, &done));
    engine.runFor(3.0);
    // One count at the start plus 180 frames: 3.0 seconds at 60 frames per second.
    EXPECT_EQ(n, 181);
    EXPECT_FALSE(done);
    EXPECT_DOUBLE_EQ(engine.time().time, 0.0);
    engine.time().timeScale = 1.0;
    engine.runFor(0.4);
    EXPECT_FALSE(done);
    // Game time reaches 0.4 and then 0.6 seconds, on either side of the 0.5 second wait.
    engine.runFor(0.2);
    EXPECT_TRUE(done);
}

TEST_F(Routines, HalfTimeScaleDoublesAGameTimeWait) {
    bool done = false;
    engine.time().timeScale = 0.5;
    owner->startRoutine(afterSeconds(1.0, &done));
    // At half scale 1.9 seconds give 0.95 of game time, short of 1.0; the next 0.2 bring it to
    // 1.05.
    engine.runFor(1.9);
    EXPECT_FALSE(done);
    engine.runFor(0.2);
    EXPECT_TRUE(done);
}

TEST_F(Routines, RoutinesAndDelayedCallsEndWithTheirOwner) {
    int n = 0;
    bool called = false;
    owner->startRoutine(countFrames(&n));
    owner->invoke(0.1f, [&] { called = true; });
    engine.frame();
    engine.destroy(&owner->gameObject());
    engine.frame();
    // Taken after the frame that removes the owner, so any later count would show a routine that
    // outlived it.
    const int seen = n;
    engine.runFor(1.0);
    EXPECT_EQ(n, seen);
    EXPECT_FALSE(called);
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(Routines, ADelayedCallFiresOnceAfterItsTime) {
    int calls = 0;
    owner->invoke(0.5f, [&] { ++calls; });
    engine.runFor(0.45);
    EXPECT_EQ(calls, 0);
    engine.runFor(0.1);
    EXPECT_EQ(calls, 1);
    engine.runFor(2.0);
    EXPECT_EQ(calls, 1);
}

// Counts 1 on starting, then 2 and 3 in the next frame. The stop lets the running stretch go on to
// its next wait, but the routine is not resumed from there, so the fourth count is not reached.
Routine stopsItsOwner(Component* c, int* steps) {
    ++*steps;
    co_await NextFrame{};
    ++*steps;
    c->stopAllRoutines();  // ends this very routine while it runs
    ++*steps;
    co_await NextFrame{};
    ++*steps;
}

TEST_F(Routines, ARoutineMayStopItsOwnersRoutinesWhileRunning) {
    int steps = 0;
    owner->startRoutine(stopsItsOwner(owner, &steps));
    engine.runFrames(4);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(Routines, FixedStepsFollowScaledTime) {
    struct Counter : Component {
        int n = 0;
        void fixedUpdate() override { ++n; }
    };
    auto& c = engine.createObject("c").addComponent<Counter>();
    // Gets the new component's first frame out of the way; the count is then reset so that only
    // the measured second is included.
    engine.frame();
    c.n = 0;
    engine.runFor(1.0);
    // Fifty steps a second means 0.02 seconds each; the tolerance allows for one step falling on
    // either side of the end.
    EXPECT_NEAR(c.n, 50, 1);
    engine.time().timeScale = 0.0;
    engine.runFor(1.0);
    EXPECT_NEAR(c.n, 50, 1) << "no fixed step while the time scale is 0";
}

}  // namespace
}  // namespace pounce::testing
