// The character controller as a component: standing, walls, slopes, and what it touches.
#include <glm/gtc/quaternion.hpp>

#include "physics/character_controller.h"
#include "physics/physics.h"
#include "physics_fixture.h"

namespace pounce::testing {
namespace {

// Adds a player with a character controller to the physics fixture, and a walk that pairs each
// Move with one physics step.
class ControllerTest : public PhysicsFixture {
  protected:
    CharacterController& hero(glm::vec3 at) {
        GameObject& o = object("Hero", at, "Player");
        auto& cc = o.addComponent<CharacterController>();
        // Lifts the shape by one so that the object's position is at its feet: standing on ground
        // at height 0 reads as y near 0.
        cc.setCenter({0, 1, 0});
        return cc;
    }
    // Walks for n steps at `speed` with gravity, as a game's fixed update would.
    void walk(CharacterController& cc, glm::vec3 speed, int n) {
        for (int i = 0; i < n; ++i) {
            // The fall is a steady 5 units a second, not a growing one. A speed of 5 gives 0.1
            // forward and 0.1 down in each step, and the downward part keeps pressing the
            // controller to the ground, which is what isGrounded reports on.
            cc.Move((speed + glm::vec3(0, -5, 0)) * 0.02f);
            steps(1);
        }
    }
};

TEST_F(ControllerTest, StandsOnTheGroundIsStoppedByWallsAndSlidesOffSteepSlopes) {
    ground();
    box("Wall", {0, 1.5f, 5}, {10, 3, 0.4f});
    GameObject& ramp = box("Ramp", {8, 0, 0}, {6, 1, 4});
    // Turned by 60 degrees, the top face looks towards -x and up, and drops towards -x. It meets
    // the ground at about x 7.4.
    ramp.transform().setRotation(glm::angleAxis(glm::radians(60.0f), glm::vec3(0, 0, 1)));

    CharacterController& cc = hero({0, 0.3f, 0});
    // Ten steps ask for 1.0 of fall against a gap of 0.3, so the ground has to stop it.
    walk(cc, {0, 0, 0}, 10);
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_NEAR(cc.transform().position().y, 0.0f, 0.02f);

    walk(cc, {0, 0, 5}, 60);
    // The walk asks for 6 units. The wall's near face is at 5 - 0.2 = 4.8, and the controller
    // stays back by its radius of 0.5 and the skin.
    EXPECT_NEAR(cc.transform().position().z, 5 - 0.2f - 0.5f - cc.skinWidth, 0.02f);
    // Tested as one bit, since the same Move also presses on the ground and may set other flags.
    EXPECT_TRUE(any(cc.collisionFlags() & CollisionFlags::Sides));
    EXPECT_TRUE(cc.isGrounded());

    // Put on the ramp's face, it touches ground (grounded) but cannot stay there: it slides down.
    cc.transform().setPosition({8.6f, 2.8f, 0});
    walk(cc, {0, 0, 0}, 5);
    EXPECT_TRUE(cc.isGrounded());
    // Sliding down this face means moving towards -x, so x falling from 8.6 shows it.
    EXPECT_LT(cc.transform().position().x, 8.55f);
    // Walking into the face it cannot climb.
    cc.transform().setPosition({3, 0, 0});
    // 60 steps of 0.1 would carry it from x 3 to 9, well past the foot of the ramp, so it does
    // reach the face.
    walk(cc, {5, 0, 0}, 60);
    EXPECT_LT(cc.transform().position().y, 0.1f);
    EXPECT_TRUE(cc.isGrounded());
}

TEST_F(ControllerTest, TriggersAndRaysMeetItButItsOwnPartsDoNotBlockIt) {
    ground();
    CharacterController& cc = hero({0, 0, 0});
    GameObject& sword = cc.gameObject().createChild("Sword");
    sword.transform().setLocalPosition({0.6f, 1, 0.5f});
    // Reaches from z -0.25 to 1.25 at the controller's side, moving along with it: taken for an
    // obstacle, it could hold up the walk.
    sword.addComponent<BoxCollider>().setSize({0.2f, 0.2f, 1.5f});
    auto& zoneLog = box("Zone", {0, 1, 6}, {2, 2, 2}, true).addComponent<ContactLog>();

    walk(cc, {0, 0, 5}, 60);
    // The free walk is 6 units long, so passing 5.5 means that neither the sword nor the zone,
    // which begins at z 5, stopped it.
    EXPECT_GT(cc.transform().position().z, 5.5f);
    EXPECT_EQ(zoneLog.count("trigger-enter Player"), 1);
    RaycastHit hit;
    // The ray starts outside the zone and enters it at x -1 before it meets the controller near x
    // -0.5. That the controller is the hit shows that this call passes through triggers.
    ASSERT_TRUE(Physics::Raycast(cc.transform().position() + glm::vec3(-3, 1, 0), {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider, &cc);
}

TEST_F(ControllerTest, ReportsWhatItRunsInto) {
    ground();
    box("Crate", {0, 0.5f, 3}, glm::vec3(1.0f));
    CharacterController& cc = hero({0, 0, 0});
    struct Bumps : Component, CollisionListener {
        std::vector<std::string> names;
        void onControllerColliderHit(const ControllerColliderHit& h) override {
            // The same object may be reported in step after step, so the list holds repeats and is
            // searched rather than counted.
            names.push_back(h.gameObject->name());
        }
    };
    auto& bumps = cc.gameObject().addComponent<Bumps>();
    // The crate's near face is at z 2.5 and the walk asks for 4 units, so it is met on the way;
    // the ground is met through the downward part of each Move.
    walk(cc, {0, 0, 5}, 40);
    EXPECT_NE(std::find(bumps.names.begin(), bumps.names.end(), "Crate"), bumps.names.end());
    EXPECT_NE(std::find(bumps.names.begin(), bumps.names.end(), "Ground"), bumps.names.end());
}

}  // namespace
}  // namespace pounce::testing
