// Signed shortest angles, the heading of a rotation, and rotation blends the short way round.
#include <gtest/gtest.h>

#include "engine/angles.h"
#include "engine/transform.h"

namespace pounce {
namespace {

TEST(Angles, DeltaAngleIsTheSignedShortestTurn) {
    struct Case {
        float from, to, turn;
    };
    const Case cases[] = {{10, 350, -20}, {350, 10, 20},    {0, 180, 180},  {180, 0, 180},
                          {0, -180, 180}, {90, 270, 180},   {0, 181, -179}, {720, 45, 45},
                          {-30, 30, 60},  {45, 45, 0},      {0, 540, 180},  {5, -355, 0},
                          {359, 0, 1},    {0, 359.5, -0.5f}};
    for (const Case& c : cases)
        EXPECT_NEAR(Angles::DeltaAngle(c.from, c.to), c.turn, 1e-4f) << c.from << " to " << c.to;
}

TEST(Angles, YawIsTheHeadingWhateverThePitchAndRoll) {
    EXPECT_NEAR(Angles::Yaw(quatFromEuler({0, 90, 0})), 90.0f, 1e-3f);
    EXPECT_NEAR(Angles::Yaw(quatFromEuler({35, 270, 0})), 270.0f, 1e-3f);
    EXPECT_NEAR(Angles::Yaw(quatFromEuler({-30, 350, 12})), 350.0f, 1e-3f);
    EXPECT_NEAR(Angles::Yaw(Angles::YawRotation(-45)), 315.0f, 1e-3f);
    EXPECT_NEAR(Angles::Yaw(glm::quat(1, 0, 0, 0)), 0.0f, 1e-6f);
}

TEST(Angles, BlendsTakeTheShorterWayRound) {
    const glm::quat at10 = Angles::YawRotation(10), at350 = Angles::YawRotation(350);
    for (auto blend : {&Angles::Lerp, &Angles::Slerp}) {
        EXPECT_NEAR(Angles::Yaw(blend(at10, at350, 0.5f)), 0.0f, 1e-3f);
        // The same rotation written with the opposite sign blends the same way.
        EXPECT_NEAR(Angles::Yaw(blend(at10, -at350, 0.5f)), 0.0f, 1e-3f);
        EXPECT_NEAR(Angles::Yaw(blend(at10, at350, 2.0f)), 350.0f, 1e-3f);  // t clamped
        // A rotation nobody set (all zero) leaves the start as it is.
        EXPECT_NEAR(Angles::Yaw(blend(at10, glm::quat(0, 0, 0, 0), 0.5f)), 10.0f, 1e-3f);
    }
    // Slerp halves the angle each time; Lerp of a wide turn is close but not even.
    const glm::quat wide = Angles::YawRotation(170);
    EXPECT_NEAR(Angles::Yaw(Angles::Slerp(glm::quat(1, 0, 0, 0), wide, 0.5f)), 85.0f, 1e-3f);
    EXPECT_NEAR(Angles::Yaw(Angles::Lerp(glm::quat(1, 0, 0, 0), wide, 0.5f)), 85.0f, 1e-2f);
    EXPECT_NEAR(Angles::Yaw(Angles::Slerp(glm::quat(1, 0, 0, 0), wide, 0.25f)), 42.5f, 1e-3f);
    EXPECT_GT(std::abs(Angles::Yaw(Angles::Lerp(glm::quat(1, 0, 0, 0), wide, 0.25f)) - 42.5f),
              1.0f);
}

}  // namespace
}  // namespace pounce
