// Seconds of game time turned into a count of frames: the count is checked before it is made,
// so a wait of 1e300 s is refused instead of overflowing the conversion (and running 0 frames,
// or forever).
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/number_range.h"
#include "engine/scene_manager.h"

namespace pounce {
namespace {

TEST(FrameCount, SecondsBecomeWholeFramesOrAreRefused) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        double seconds, frameTime;
        NumberFit fit;
        std::int64_t frames;
    };
    const Case cases[] = {
        {1.0, 1.0 / 60, NumberFit::Fits, 60},  // not 61: the rounding error of 1/60 is absorbed
        {0.01, 0.02, NumberFit::Fits, 1},
        {0.0, 0.02, NumberFit::Fits, 0},
        {-5.0, 0.02, NumberFit::Fits, 0},
        {-kInf, 0.02, NumberFit::Fits, 0},
        {1e10, 1.0 / 60, NumberFit::Fits, 600000000000},
        {1e300, 1.0 / 60, NumberFit::OutOfRange, 0},
        {9.3e18, 1.0, NumberFit::OutOfRange, 0},
        {kInf, 0.02, NumberFit::OutOfRange, 0},
        {kNaN, 0.02, NumberFit::OutOfRange, 0},
        {1.0, 0.0, NumberFit::OutOfRange, 0},
    };
    for (const Case& c : cases) {
        std::int64_t frames = 0;
        EXPECT_EQ(frameCountFrom(c.seconds, c.frameTime, frames), c.fit)
            << c.seconds << " s of " << c.frameTime;
        if (c.fit == NumberFit::Fits) {
            EXPECT_EQ(frames, c.frames) << c.seconds;
        }
    }
}

TEST(FrameCount, TheEngineRunsNoFramesForATimeItCannotCount) {
    Engine engine;
    engine.scenes().startEmpty();
    EXPECT_FALSE(engine.runFor(1e300));
    EXPECT_EQ(engine.time().frameCount, 0);
    EXPECT_TRUE(engine.runFor(0.05));
    EXPECT_EQ(engine.time().frameCount, 3);
}

}  // namespace
}  // namespace pounce
