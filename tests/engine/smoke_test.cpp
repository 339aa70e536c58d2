/*
 * Runs an engine with one object for three frames.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"

TEST(EngineSmoke, RunsFrames) {
    pounce::Engine e;
    e.createObject("a");
    e.runFrames(3);
    EXPECT_EQ(e.time().frameCount, 3);
}
