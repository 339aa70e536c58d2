// Cameras and the distance keeper: what scripts cannot reach easily, and what happens when the
// scene lacks what they need.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/angles.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "game/hero/constant_distance.h"
#include "game/hero/follow_cameras.h"
#include "game/hero/orbit_cameras.h"
#include "game/hero/third_person_camera.h"
#include "game_fixture.h"

namespace pounce::testing {
namespace {

using game::ConstantDistance;

class Cameras : public GameFixture {};

// Turns its object in the ordinary per-frame update, as a controller might.
struct Spinner : Component {
    // The turn is a fixed 30 degrees a frame and ignores the frame time, so the expected heading
    // is simply 30 * frame.
    void update() override { transform().rotate(glm::vec3(0, 30, 0)); }
};

TEST_F(Cameras, CamerasPlaceThemselvesAfterTheFramesUpdates) {
    // The type must be registered before the scene is loaded, since the loader creates components
    // by this name.
    Registry::instance().add<Spinner>("CamerasTestSpinner");
    // The hero comes last in the scene, so its update runs after any the cameras might have.
    loadInline(R"({"objects": [
      {"name": "Orbit", "position": [0, 3, -6], "components": [{"type": "MyCamera", "target": "Hero"}]},
      {"name": "Follow", "position": [0, 3, -6], "components": [{"type": "FollowCamera", "target": "Hero"}]},
      {"name": "Hero", "components": [{"type": "CamerasTestSpinner"}]}]})");
    // The headings go 30, 60, 90. A camera that placed itself during the ordinary updates would
    // run before the hero and lag by 30 degrees in each frame.
    for (int frame = 1; frame <= 3; ++frame) {
        frames(1);
        const float heading = Angles::Yaw(find("Hero")->transform().rotation());
        EXPECT_NEAR(heading, 30.0f * frame, 1e-3f);
        for (const char* name : {"Orbit", "Follow"})
            EXPECT_NEAR(Angles::Yaw(find(name)->transform().rotation()), heading, 1e-3f) << name;
    }
}

TEST_F(Cameras, ADistanceKeeperStartedOnItsTargetStaysOnIt) {
    loadInline(R"({"objects": [
      {"name": "Hero", "position": [2, 0, 3]},
      {"name": "Keeper", "position": [2, 0, 3],
       "components": [{"type": "ConstantDistance", "Target": "Hero", "Distance": 4}]}]})");
    frames(1);
    auto* k = first<ConstantDistance>();
    // Keeper and target share a position, so there is no direction to normalise. It must stay
    // zero, because dividing by a zero length would spread NaN into the position.
    EXPECT_EQ(k->initialDirection, glm::vec3(0.0f));
    EXPECT_EQ(find("Keeper")->transform().position(), glm::vec3(2, 0, 3));
    // The target is both moved and turned: a zero offset stays zero under any rotation, so the
    // keeper lands on the target and Distance 4 has no effect.
    find("Hero")->transform().setPosition({5, 1, 3});
    find("Hero")->transform().setEulerAngles({0, 70, 0});
    frames(1);
    const glm::vec3 at = find("Keeper")->transform().position();
    EXPECT_FALSE(std::isnan(at.x));
    EXPECT_EQ(at, glm::vec3(5, 1, 3));
}

TEST_F(Cameras, ADistanceKeeperFollowsAScaledTargetThroughItsLocalFrame) {
    loadInline(R"({"objects": [
      {"name": "Hero", "scale": [2, 2, 2]},
      {"name": "Keeper", "position": [0, 0, 3],
       "components": [{"type": "ConstantDistance", "Target": "Hero", "Distance": 4}]}]})");
    // The starting gap of 3 supplies a direction and not a length: it becomes (0, 0, 1), and
    // Distance stretches it to (0, 0, 4).
    frames(1);
    // The local position (0, 0, 4) taken through a target of scale 2 lands 8 away.
    EXPECT_NEAR(find("Keeper")->transform().position().z, 8.0f, 1e-5f);
}

TEST_F(Cameras, WhatIsMissingIsSkippedAndLoggedOnce) {
    loadInline(R"({"objects": [
      {"name": "Orbit", "position": [0, 3, -6], "components": [{"type": "MyCamera"}]},
      {"name": "Aim", "position": [0, 3, -6], "components": [{"type": "MouseAimCamera"}]},
      {"name": "Follow", "position": [0, 3, -6], "components": [{"type": "FollowCamera"}]},
      {"name": "Look", "position": [1, 2, 3], "components": [{"type": "LookAtCamera"}]},
      {"name": "Glide", "position": [0, 10, 0], "components": [{"type": "ThirdPersonCamera"}]},
      {"name": "Keeper", "position": [0, 0, 3], "components": [{"type": "ConstantDistance"}]}]})");
    engine().time().frameTime = 0.02;
    // Twenty frames give each component many chances to repeat itself, so a count of 1 below shows
    // that it remembers having logged.
    frames(20);
    // ThirdPersonCamera looks its marker up by the object name CamPos instead of a scene field,
    // which is why its message differs from the others.
    const std::string lines[] = {
        "MyCamera on \"Orbit\": no target",
        "MouseAimCamera on \"Aim\": no target",
        "FollowCamera on \"Follow\": no target",
        "LookAtCamera on \"Look\": no target",
        "ThirdPersonCamera on \"Glide\": no object named \"CamPos\"",
        "ConstantDistance on \"Keeper\": no Target",
    };
    for (const std::string& line : lines)
        EXPECT_EQ(logCount(line), 1) << line;
    for (const char* name : {"Orbit", "Aim", "Follow"})
        EXPECT_EQ(find(name)->transform().position(), glm::vec3(0, 3, -6)) << name;
    EXPECT_EQ(find("Glide")->transform().position(), glm::vec3(0, 10, 0));
    EXPECT_EQ(find("Keeper")->transform().position(), glm::vec3(0, 0, 3));
}

TEST_F(Cameras, ATargetRemovedInPlayStopsTheCameraWhereItIs) {
    loadInline(R"({"objects": [
      {"name": "Hero", "rotation": [0, 90, 0]},
      {"name": "Orbit", "position": [0, 3, -6], "components": [{"type": "MyCamera", "target": "Hero"}]},
      {"name": "Glide", "position": [0, 10, 0], "components": [{"type": "ThirdPersonCamera"}]},
      {"name": "CamPos", "position": [0, 4, -8]}]})");
    frames(2);
    const glm::vec3 placed = find("Orbit")->transform().position();
    // The camera starts 6 behind along -z. The hero faces 90 degrees, which carries that offset
    // round to -x.
    EXPECT_NEAR(placed.x, -6.0f, 1e-4f);
    // Both kinds of reference are tested, the target set by the scene and the marker found by
    // name. Each must read as empty once its object is destroyed, or the cameras would follow a
    // dead object.
    Object::Destroy(find("Hero"));
    Object::Destroy(find("CamPos"));
    frames(3);
    EXPECT_EQ(find("Orbit")->transform().position(), placed);
    EXPECT_FALSE(first<game::MyCamera>()->target);
    EXPECT_FALSE(first<game::ThirdPersonCamera>()->standardPos);
    // Three frames pass without a target, but the loss is logged once.
    EXPECT_EQ(logCount("MyCamera on \"Orbit\": no target"), 1);
}

TEST_F(Cameras, TheGlidingCameraIgnoresFire2WithoutALookAtMarker) {
    loadInline(R"({"objects": [
      {"name": "Glide", "position": [0, 10, 0], "components": [{"type": "ThirdPersonCamera"}]},
      {"name": "CamPos", "position": [0, 0, 0], "rotation": [90, 0, 0]}]})");
    engine().time().frameTime = 0.02;
    // Fire2 stays held for the whole test, so each step has to fall back to the CamPos marker.
    engine().input().setButton("Fire2", true);
    frames(1);  // one step: 6 % of the way
    // 6 % of the distance of 10 is 0.6, which leaves 9.4.
    EXPECT_NEAR(find("Glide")->transform().position().y, 9.4f, 1e-4f);
    // Each step keeps 94 % of the remaining distance, so 201 steps bring 10 down to about 0.00004,
    // inside the tolerance.
    frames(200);
    EXPECT_NEAR(find("Glide")->transform().position().y, 0.0f, 1e-3f);
    // Turned to look straight down, as the marker does, without a degenerate turn on the way.
    const glm::vec3 forward = find("Glide")->transform().forward();
    EXPECT_NEAR(forward.y, -1.0f, 1e-3f);
    EXPECT_FALSE(std::isnan(forward.x));
}

TEST_F(Cameras, EveryLevelsCameraOrbitsItsKitten) {
    for (const char* level : {"Dry", "snow green", "hostage"}) {
        SCOPED_TRACE(level);
        // Each level gets a fresh engine, so nothing carries over from the one before.
        restart();
        loadBuilt(level);
        frames(1);
        auto* camera = first<game::MyCamera>();
        // These are ASSERTs because the lines after them dereference the camera and its target.
        ASSERT_TRUE(camera);
        ASSERT_TRUE(camera->target);
        EXPECT_EQ(camera->target->name(), "Kitten");
        EXPECT_EQ(&camera->gameObject(), find("Main Camera"));
        GameObject& kitten = *camera->target;
        kitten.transform().setEulerAngles({0, 90, 0});
        frames(1);
        // Behind the kitten: as far back along -x as the offset reached along -z.
        const glm::vec3 away =
            find("Main Camera")->transform().position() - kitten.transform().position();
        // offset runs from the camera to the kitten, hence the minus: a camera 6 behind has an
        // offset.z of 6 and ends at x = -6 after the turn.
        EXPECT_NEAR(away.x, -camera->offset.z, 1e-3f);
        // A zero here also requires that the level's camera has no sideways offset, as the quarter
        // turn would carry offset.x into z.
        EXPECT_NEAR(away.z, 0.0f, 1e-3f);
    }
}

}  // namespace
}  // namespace pounce::testing

namespace pounce::testing {
namespace {

// Every blend toward a target goes part of the way, never past it and never away from it,
// however large or negative its tuning value: the gliding camera's rate times the frame time
// and the following camera's damping alike.
TEST_F(Cameras, EveryBlendStaysBetweenWhereItWasAndItsTarget) {
    struct Case {
        const char* camera;  // the component and its tuning field
        const char* field;
        float value;
        bool reaches;  // the blend arrives at the target in the time given
    };
    const Case cases[] = {
        {"ThirdPersonCamera", "smooth", 3.0f, true},
        {"ThirdPersonCamera", "smooth", 150.0f, true},
        {"ThirdPersonCamera", "smooth", 1e9f, true},
        {"ThirdPersonCamera", "smooth", 0.0f, false},
        {"ThirdPersonCamera", "smooth", -5.0f, false},
        {"FollowCamera", "damping", 0.5f, true},
        {"FollowCamera", "damping", 5.0f, true},
        {"FollowCamera", "damping", -1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.camera) + "." + c.field + " = " + std::to_string(c.value));
        restart();
        // The gliding camera heads from y 10 down to its marker at 0; the following camera
        // from behind the hero to behind it again once the hero has turned round.
        const bool glides = std::string(c.camera) == "ThirdPersonCamera";
        loadInline(std::string(R"({"objects": [
          {"name": "Hero", "rotation": [0, 0, 0]},
          {"name": "CamPos", "position": [0, 0, 0]},
          {"name": "Cam", "position": [0, 10, -6], "components": [{"type": ")") +
                   c.camera + (glides ? "" : R"(", "target": "Hero)") + R"(", ")" + c.field +
                   R"(": )" + std::to_string(c.value) + "}]}]}");
        engine().time().frameTime = 0.02;
        if (!glides) {
            frames(1);
            find("Hero")->transform().setRotation(Angles::YawRotation(180.0f));
        }
        // Where the blend stands: the height for the gliding camera, the turn made for the
        // following one (0 where it was, 1 at the target).
        const auto progress = [&] {
            const glm::vec3 p = find("Cam")->transform().position();
            return glides ? (10.0f - p.y) / 10.0f : (p.z + 6.0f) / 12.0f;
        };
        for (int frame = 0; frame < 240; ++frame) {
            frames(1);
            const float at = progress();
            ASSERT_TRUE(std::isfinite(at)) << "frame " << frame;
            ASSERT_GE(at, -1e-4f) << "frame " << frame;
            ASSERT_LE(at, 1.0f + 1e-4f) << "frame " << frame;
        }
        EXPECT_NEAR(progress(), c.reaches ? 1.0f : 0.0f, 1e-3f);
    }
}

}  // namespace
}  // namespace pounce::testing
