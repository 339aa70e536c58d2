// The physics walker, the animal and the third-person controller and motor: jumps, ground,
// the motor's statics across removals and scene changes, and what is missing.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "game/hero/new_controller.h"
#include "game/hero/tp_controller.h"
#include "game/hero/tp_motor.h"
#include "game_fixture.h"
#include "kits/virtual_input/virtual_input.h"
#include "physics/character_controller.h"
#include "physics/rigidbody.h"

namespace pounce::testing {
namespace {

using game::NewController;
using game::TP_Controller;
using game::TP_Motor;

std::string walkerOn(const std::string& groundTag) {
    return R"({"objects": [
      {"name": "Ground", "tag": ")" +
           groundTag + R"(", "components": [{"type": "GroundCollider"}]},
      {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "Walker", "components": [
        {"type": "Rigidbody", "mass": 10, "freezeRotation": true},
        {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
        {"type": "NewController"}]}]})";
}

class Heroes : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine().time().frameTime = 0.02;  // one physics step a frame
        layer().sensitivity = 1e6f;
    }
    VirtualInputSystem& layer() { return *engine().system<VirtualInputSystem>(); }
};

TEST_F(Heroes, TheWalkersJumpSurvivesTheVelocityItReplaces) {
    loadInline(walkerOn("Untagged"));
    frames(10);
    auto* w = first<NewController>();
    ASSERT_TRUE(w->grounded);
    layer().setButton("Jump", true);
    frames(1);
    // 100 of impulse on 10 of mass, after the step's own gravity.
    EXPECT_NEAR(w->body->velocity().y, 10.0f - 9.81f * 0.02f, 1e-3f);
    EXPECT_FALSE(w->grounded);
    frames(1);  // the contact of the launch step is the ground being left: no second jump
    EXPECT_LT(w->body->velocity().y, 0.0f);
    EXPECT_FALSE(w->grounded);
}

TEST_F(Heroes, OnlyUntaggedGroundLetsTheWalkerJump) {
    loadInline(walkerOn("Respawn"));
    frames(10);
    auto* w = first<NewController>();
    EXPECT_FALSE(w->grounded);
    layer().setButton("Jump", true);
    frames(5);
    EXPECT_LT(find("Walker")->transform().position().y, 0.01f);
}

TEST_F(Heroes, MissingBodyCameraOrAnimatorIsSkippedAndLoggedOnce) {
    loadInline(R"({"objects": [
      {"name": "Floating", "components": [{"type": "NewController"}]},
      {"name": "Blind", "components": [{"type": "Rigidbody", "useGravity": false},
                                        {"type": "SphereCollider"}, {"type": "NewController"}]},
      {"name": "Animal", "components": [{"type": "kittenMovement"}]}]})");
    layer().setAxis("Vertical", 1.0f);
    frames(10);
    EXPECT_EQ(logCount("NewController on \"Floating\": no Rigidbody"), 1);
    EXPECT_EQ(logCount("NewController on \"Blind\": no main camera"), 1);
    EXPECT_EQ(logCount("kittenMovement on \"Animal\": no Animator"), 1);
    EXPECT_EQ(find("Blind")->getComponent<Rigidbody>()->velocity(), glm::vec3(0.0f));
}

const char* kMotorHero = R"({"objects": [
  {"name": "Ground", "components": [{"type": "GroundCollider"}]},
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 3, -10],
   "components": [{"type": "Camera"}]},
  {"name": "Hero", "components": [
    {"type": "CharacterController", "center": [0, 1, 0]},
    {"type": "TP_Controller"}, {"type": "TP_Motor"}]}]})";

TEST_F(Heroes, TheMotorsDiagonalIsScaledByVerticalAlone) {
    loadInline(kMotorHero);
    frames(5);
    layer().setAxis("Vertical", 0.5f);
    layer().setAxis("Horizontal", 1.0f);
    frames(1);
    TP_Controller& c = *first<TP_Controller>();
    TP_Motor& m = *first<TP_Motor>();
    find("Hero")->transform().setPosition({0, 0, 0});
    c.GetLocomotionInput();
    EXPECT_EQ(m.MoveVector, glm::vec3(1.0f, 0.0f, 0.5f));
    m.RotateTowardsMoveDirection();
    // (forward + right) x 0.5: about 0.71 long, so it is not normalised.
    EXPECT_NEAR(m.MoveVector.x, 0.5f, 1e-5f);
    EXPECT_NEAR(m.MoveVector.z, 0.5f, 1e-5f);
    EXPECT_NEAR(m.MoveVector.y, 0.0f, 1e-5f);
    EXPECT_NEAR(m.Rotation.y, glm::quat(glm::vec3(0, glm::radians(45.0f), 0)).y, 1e-5f);
    // The higher the hero stands, the more its height eats into the normalised motion.
    find("Hero")->transform().setPosition({0, 3, 0});
    layer().setAxis("Vertical", 1.0f);
    frames(1);
    c.GetLocomotionInput();
    m.RotateTowardsMoveDirection();
    const float y = find("Hero")->transform().position().y;  // falling, still well above 2
    ASSERT_GT(y, 2.0f);
    EXPECT_NEAR(glm::length(m.MoveVector), 1.0f, 1e-5f);
    EXPECT_NEAR(m.MoveVector.y, y / std::sqrt(2.0f + y * y), 1e-5f);
    EXPECT_NEAR(m.MoveVector.x, 1.0f / std::sqrt(2.0f + y * y), 1e-5f);
}

TEST_F(Heroes, TheMotorsStaticsNeverOutliveTheirComponents) {
    loadInline(kMotorHero);
    frames(2);
    ASSERT_TRUE(TP_Controller::Instance);
    ASSERT_TRUE(TP_Motor::Instance);
    ASSERT_TRUE(TP_Controller::characterMover);

    // The motor goes: the controller skips it (and says so once) instead of reaching through.
    Object::Destroy(find("Hero")->getComponent<TP_Motor>());
    frames(1);
    EXPECT_FALSE(TP_Motor::Instance);
    layer().setAxis("Vertical", 1.0f);
    frames(5);
    EXPECT_EQ(logCount("TP_Controller on \"Hero\": no TP_Motor"), 1);
    EXPECT_EQ(logCount("TP_Controller on \"Hero\": no Animation"), 0);
    EXPECT_EQ(find("Hero")->transform().position().z, 0.0f);

    // A scene change removes the controller: both of its statics read as unset.
    loadInline(R"({"objects": [{"name": "Elsewhere"}]})");
    frames(2);
    EXPECT_FALSE(TP_Controller::Instance);
    EXPECT_FALSE(TP_Controller::characterMover);

    // A new hero takes them over.
    loadInline(kMotorHero);
    frames(1);
    EXPECT_EQ(TP_Controller::Instance.get(), first<TP_Controller>());
    EXPECT_EQ(TP_Motor::Instance.get(), first<TP_Motor>());
}

}  // namespace
}  // namespace pounce::testing
