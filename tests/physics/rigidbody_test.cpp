// Rigid bodies through the engine: the body and the transform in step, forces, explosions.
#include <functional>
#include <string>
#include <typeindex>

#include <glm/gtc/quaternion.hpp>

#include "engine/registry.h"
#include "physics/capsule_collider.h"
#include "physics/physics.h"
#include "physics/register_physics.h"
#include "physics_fixture.h"

namespace pounce::testing {
namespace {

using RigidbodyTest = PhysicsFixture;

// Sleep comes after the fall and the settling, so the check waits 250 steps in all, 5 s at 0.02 s
// each. The resting height of 0.5 is the ball's radius above ground whose top is at y = 0.
TEST_F(RigidbodyTest, FallingBodyComesToRestOnTheGroundAndSleeps) {
    ground();
    GameObject& b = ball("Ball", {0, 4, 0});
    steps(10);
    EXPECT_LT(b.transform().position().y, 4.0f);  // the transform follows the body while falling
    steps(240);
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.02f);
    EXPECT_TRUE(b.getComponent<Rigidbody>()->IsSleeping());
}

TEST_F(RigidbodyTest, MovingTheObjectFromCodeMovesItsBody) {
    ground();
    GameObject& b = ball("Ball", {0, 0.5f, 0});
    steps(200);
    // Sleep is asserted first because the later IsSleeping check proves that the move woke the
    // body only if it was asleep before.
    ASSERT_TRUE(b.getComponent<Rigidbody>()->IsSleeping());
    b.transform().setPosition({5, 3, 0});
    steps(1);
    // Only x is compared here: the woken body is already falling during this step, so y has left
    // 3.
    EXPECT_NEAR(b.transform().position().x, 5.0f, 1e-4f);
    EXPECT_FALSE(b.getComponent<Rigidbody>()->IsSleeping());
    steps(150);
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.02f);
    RaycastHit hit;
    // The ray comes down at the new x, so it finds the ball only if the collider moved along with
    // the transform.
    ASSERT_TRUE(Physics::Raycast({5, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, b.getComponent<SphereCollider>());
}

TEST_F(RigidbodyTest, ChildCollidersMoveAsPartOfTheBody) {
    ground();
    GameObject& root = object("Crate", {0, 3, 0}, "Crate");
    root.addComponent<Rigidbody>();
    GameObject& lid = root.createChild("Lid");
    // 0.75 is half the crate's unit box plus half the lid's 0.5 thickness, so the lid sits exactly
    // on top. With the crate resting at 0.5, the lid's centre is at 0.5 + 0.75 = 1.25 and its top
    // at 1.25 + 0.25 = 1.5, the height where the ray must hit.
    lid.transform().setLocalPosition({0, 0.75f, 0});
    lid.addComponent<BoxCollider>().setSize({1, 0.5f, 1});
    root.addComponent<BoxCollider>();
    // The lid has no Rigidbody of its own, so its collider must belong to the one on its parent.
    EXPECT_EQ(lid.getComponent<BoxCollider>()->attachedRigidbody(), root.getComponent<Rigidbody>());
    steps(200);
    EXPECT_NEAR(root.transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(lid.transform().position().y, 1.25f, 0.03f);
    // The lid answers rays as part of the crate.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, lid.getComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidbody, root.getComponent<Rigidbody>());
    EXPECT_NEAR(hit.point.y, 1.5f, 0.03f);
}

// A mass of 2 tells the modes that divide by mass from those that don't, and the short step tells
// the continuous pushes from the instant ones: the expected speeds are 0.1, 0.2, 5 and 10, no two
// alike.
TEST_F(RigidbodyTest, ForceModesChangeVelocityAsDefined) {
    struct Case {
        ForceMode mode;
        float mass;
        float expectedSpeed;  // after one 0.02 s step of a push of 10 along x
    };
    const Case cases[] = {
        {ForceMode::Force, 2.0f, 10.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 2.0f, 10.0f * 0.02f},
        {ForceMode::Impulse, 2.0f, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 2.0f, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        GameObject& b = ball("Ball", {0, 10, 0});
        auto* rb = b.getComponent<Rigidbody>();
        rb->setUseGravity(false);
        rb->setMass(c.mass);
        rb->AddForce({10, 0, 0}, c.mode);
        steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-4f);
        // The next case puts its ball on the same spot, so this one is removed and a step run
        // first; otherwise the two could collide and spoil the measured speed.
        engine.destroy(&b);
        steps(1);
    }
}

TEST_F(RigidbodyTest, ExplosionPushesAwayAndUpWithFalloff) {
    GameObject& near = ball("Near", {2, 0, 0});
    GameObject& far = ball("Far", {4, 0, 0});
    GameObject& out = ball("Out", {0, 0, 7});
    for (GameObject* o : {&near, &far, &out})
        o->getComponent<Rigidbody>()->setUseGravity(false);
    // The arguments are strength 10, centre at the origin, radius 6 and an upward shift of 1.
    // Strength falls linearly with distance from the unshifted centre: 10 * (1 - 2/6) = 6.67 for
    // the near ball and 10 * (1 - 4/6) = 3.33 for the far one. The shift turns the push upward
    // without changing its size. The third ball, 7 away, is beyond the radius and gets nothing.
    for (GameObject* o : {&near, &far, &out})
        o->getComponent<Rigidbody>()->AddExplosionForce(10, {0, 0, 0}, 6, 1, ForceMode::Impulse);
    steps(1);
    const glm::vec3 vn = near.getComponent<Rigidbody>()->velocity();
    const glm::vec3 vf = far.getComponent<Rigidbody>()->velocity();
    EXPECT_GT(vn.x, 0.0f);
    EXPECT_GT(vn.y, 0.0f);  // lifted by the lowered centre
    // The expected ratio is 2, so 1.5 leaves a margin.
    EXPECT_GT(glm::length(vn), glm::length(vf) * 1.5f);
    EXPECT_NEAR(glm::length(vn), 10.0f * (1.0f - 2.0f / 6.0f), 1e-3f);
    EXPECT_EQ(out.getComponent<Rigidbody>()->velocity(), glm::vec3(0.0f));
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransformAndPushes) {
    ground();
    GameObject& pusher = box("Pusher", {-2, 0.5f, 0}, glm::vec3(1.0f));
    auto& rb = pusher.addComponent<Rigidbody>();
    rb.setIsKinematic(true);
    GameObject& crate = box("Crate", {0, 0.5f, 0}, glm::vec3(0.8f));
    crate.addComponent<Rigidbody>();
    for (int i = 0; i < 60; ++i) {
        // Each target is measured from where the last step left the transform, so the moves add up
        // only if the transform follows the body: 60 * 0.05 = 3, from -2 to 1.
        rb.MovePosition(pusher.transform().position() + glm::vec3(0.05f, 0, 0));
        steps(1);
    }
    EXPECT_NEAR(pusher.transform().position().x, 1.0f, 1e-4f);
    // The pusher's front face ends at 1.5 and the crate is 0.4 from centre to side, so a crate
    // that was pushed rather than passed through has its centre near 1.9 or beyond.
    EXPECT_GT(crate.transform().position().x, 1.5f);
}

// A body in the world hears of its settings changing, by code or through the registry (as a
// script or a scene override writes them), and of its object moving with a parent.
TEST_F(RigidbodyTest, ChangesToABodyInTheWorldTakeEffectAtTheNextStep) {
    struct Case {
        const char* name;
        std::function<void(Rigidbody&)> hold;    // how it starts, held up in the air
        std::function<void(Rigidbody&)> change;  // after which it falls
    };
    // Writes a bool field by name through the type's registered description. An ASSERT in a lambda
    // leaves only the lambda, so after a failure here the test runs on and the fall check fails as
    // well.
    const auto setField = [](Rigidbody& rb, const std::string& name, bool value) {
        registerPhysicsTypes();
        const TypeInfo* type = Registry::instance().find(std::type_index(typeid(Rigidbody)));
        const FieldInfo* f = type ? type->field(name) : nullptr;
        ASSERT_NE(f, nullptr) << name;
        ASSERT_TRUE(f->set(rb, Value(value))) << name;
    };
    const Case cases[] = {
        {"kinematic let go", [](Rigidbody& rb) { rb.setIsKinematic(true); },
         [](Rigidbody& rb) { rb.setIsKinematic(false); }},
        {"kinematic let go through the registry", [](Rigidbody& rb) { rb.setIsKinematic(true); },
         [&](Rigidbody& rb) { setField(rb, "isKinematic", false); }},
        {"gravity on through the registry", [](Rigidbody& rb) { rb.setUseGravity(false); },
         [&](Rigidbody& rb) { setField(rb, "useGravity", true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& o = ball(c.name, {0, 5, 0});
        auto& rb = *o.getComponent<Rigidbody>();
        c.hold(rb);
        steps(10);
        EXPECT_NEAR(o.transform().position().y, 5.0f, 1e-4f);
        c.change(rb);
        steps(10);
        // Ten steps are 0.2 s, in which a body falls about 0.2 m at 9.81 m/s², to roughly 4.8.
        EXPECT_LT(o.transform().position().y, 4.9f);
        // Takes the ball out of the way, since the next case starts at the same place.
        o.SetActive(false);
    }
    // A kinematic body under a parent that code moves goes with it.
    GameObject& carrier = object("Carrier", {0, 0, 5});
    GameObject& rider = carrier.createChild("Rider");
    rider.addComponent<BoxCollider>();
    rider.addComponent<Rigidbody>().setIsKinematic(true);
    steps(1);
    carrier.transform().setPosition({0, 0, 8});
    steps(1);
    RaycastHit hit;
    // The rider's unit box is centred at z = 8, so its near face is at 7.5. A body left behind at
    // z = 5 would be hit at 4.5.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
}

TEST_F(RigidbodyTest, RotationFromCodeAndFrozenRotation) {
    ground();
    GameObject& log = object("Log", {0, 2, 0});
    auto& capsule = log.addComponent<CapsuleCollider>();
    capsule.setHeight(3.0f);
    auto& rb = log.addComponent<Rigidbody>();
    rb.setFreezeRotation(true);
    const glm::quat tilted = glm::angleAxis(glm::radians(80.0f), glm::vec3(0, 0, 1));
    // Freezing stops the simulation from turning the body, but a rotation set from code still
    // applies.
    rb.setRotation(tilted);
    steps(100);
    // Frozen: the log lands on its side and stays as it was turned.
    const glm::quat q = log.transform().rotation();
    // The absolute value is needed because q and -q are the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(q, tilted)), 1.0f, 1e-5f);
    // A capsule of height 3 and radius 0.5 has its end spheres' centres 1 from the middle. Tilted
    // by 80 degrees, the lower one is cos(80°) = 0.17 below the middle and rests at 0.5, so the
    // middle is at about 0.67.
    EXPECT_NEAR(log.transform().position().y, 0.5f + 1.0f * std::cos(glm::radians(80.0f)), 0.05f);
}

}  // namespace
}  // namespace pounce::testing
