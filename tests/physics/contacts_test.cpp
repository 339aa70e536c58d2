// Contact callbacks: who hears them, how often, and never after an object has gone.
#include "physics_fixture.h"

namespace pounce::testing {
namespace {

using ContactsTest = PhysicsFixture;

TEST_F(ContactsTest, StayReportsTheOtherTagOncePerStep) {
    ground();
    GameObject& b = ball("Ball", {0, 0.55f, 0});
    auto& log = b.addComponent<ContactLog>();
    // This object is given no collider, so a line in its log would mean that contacts are sent to
    // listeners they do not concern.
    auto& bystander = engine.createObject("Listener").addComponent<ContactLog>();
    steps(5);
    ASSERT_EQ(log.count("enter Ground"), 1);
    // Dropping the landing lines lets the next 20 steps be counted exactly: 20 stays and 20 lines
    // in all leave no room for a second enter or an exit.
    log.lines.clear();
    steps(20);
    EXPECT_EQ(log.count("stay Ground"), 20);
    EXPECT_EQ(log.lines.size(), 20u);
    EXPECT_TRUE(bystander.lines.empty());
    // Lifted clear of the ground: one exit.
    b.getComponent<Rigidbody>()->setUseGravity(false);
    // With gravity already off, the upward speed is not worn down and the ball does not fall back
    // to make a second contact.
    b.getComponent<Rigidbody>()->setVelocity({0, 5, 0});
    steps(10);
    EXPECT_EQ(log.count("exit Ground"), 1);
}

TEST_F(ContactsTest, BothSidesAndTheBodyObjectHearIt) {
    auto& groundLog = ground().addComponent<ContactLog>();
    GameObject& root = object("Crate", {0, 1, 0}, "Crate");
    root.addComponent<Rigidbody>();
    auto& rootLog = root.addComponent<ContactLog>();
    // The root has the rigid body but is given no collider, and the foot the other way round. The
    // different tags show which of the two the ground is told about.
    GameObject& foot = root.createChild("Foot");
    foot.setTag("Foot");
    foot.addComponent<BoxCollider>();
    auto& footLog = foot.addComponent<ContactLog>();
    steps(60);
    EXPECT_EQ(rootLog.count("enter Ground"), 1);
    EXPECT_EQ(footLog.count("enter Ground"), 1);
    // The ground sees the crate by its rigid body's object.
    EXPECT_EQ(groundLog.count("enter Crate"), 1);
}

TEST_F(ContactsTest, CollisionCarriesTheOtherSideAndAnUpwardNormal) {
    ground();
    GameObject& b = ball("Ball", {0, 1, 0});
    struct Probe : Component, CollisionListener {
        Collision seen;
        // Copied, because the reference belongs to the callback and the test reads the values
        // after the steps are over.
        void onCollisionEnter(const Collision& c) override { seen = c; }
    };
    auto& probe = b.addComponent<Probe>();
    steps(30);
    // Stops the test here if no enter came, before the pointers in seen are followed.
    ASSERT_NE(probe.seen.collider, nullptr);
    EXPECT_EQ(probe.seen.gameObject->tag(), "Ground");
    // The ground has no rigid body, so its side of the contact carries null here.
    EXPECT_EQ(probe.seen.rigidbody, nullptr);
    EXPECT_EQ(probe.seen.thisCollider, b.getComponent<SphereCollider>());
    EXPECT_NEAR(probe.seen.normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(probe.seen.point.y, 0.0f, 0.05f);
    EXPECT_LT(probe.seen.relativeVelocity.y, -1.0f);  // it was falling onto the ground
}

// Switches its own object off at the first trigger it meets.
struct Quitter : Component, CollisionListener {
    // Counts calls rather than noting that one came: a second trigger delivered after the
    // switch-off would make it 2.
    int entered = 0;
    void onTriggerEnter(Collider&) override {
        ++entered;
        // Runs inside the delivery itself, while the contact with the other zone may still be
        // waiting its turn.
        gameObject().SetActive(false);
    }
};

TEST_F(ContactsTest, NoCallbackReachesAnObjectSwitchedOffDuringDelivery) {
    auto& zoneA = box("ZoneA", {0, 0, 0}, glm::vec3(2.0f), true).addComponent<ContactLog>();
    auto& zoneB = box("ZoneB", {0.5f, 0, 0}, glm::vec3(2.0f), true).addComponent<ContactLog>();
    // The visitor spans x -0.05 to 0.45, inside both ZoneA (-1 to 1) and ZoneB (-0.5 to 1.5), so
    // both contacts begin in the same step. Which zone comes first is left open, hence the sums
    // below.
    GameObject& visitor = box("Visitor", {0.2f, 0, 0}, glm::vec3(0.5f));
    auto& quitter = visitor.addComponent<Quitter>();
    steps(3);
    EXPECT_EQ(quitter.entered, 1);
    // One zone heard the visitor before it quit; the other never did, and neither hears it go.
    EXPECT_EQ(zoneA.count("trigger-enter Visitor") + zoneB.count("trigger-enter Visitor"), 1);
    EXPECT_EQ(zoneA.count("trigger-exit Visitor") + zoneB.count("trigger-exit Visitor"), 0);
}

TEST_F(ContactsTest, RemovedObjectsLeaveTheWorldAtOnce) {
    auto& log = ground().addComponent<ContactLog>();
    GameObject& b = ball("Ball", {0, 0.5f, 0});
    steps(5);
    // Makes sure the contact is live before the ball goes; otherwise the silence afterwards would
    // prove nothing.
    ASSERT_GT(log.count("stay Ball"), 0);
    engine.destroy(&b);
    // Cleared after the destroy, so the five steps that follow must add nothing, not even a late
    // exit. From here on b refers to an object that is gone.
    log.lines.clear();
    steps(5);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(physics->colliders().size(), 1u);
}

TEST_F(ContactsTest, DisabledColliderStopsAtOnceAndComesBackWithAnEnter) {
    GameObject& zone = box("Zone", {0, 0, 0}, glm::vec3(2.0f), true);
    GameObject& visitor = box("Visitor", {0, 0, 0}, glm::vec3(0.5f));
    auto& log = visitor.addComponent<ContactLog>();
    steps(2);
    ASSERT_EQ(log.count("trigger-enter Zone"), 1);
    zone.getComponent<BoxCollider>()->setEnabled(false);
    log.lines.clear();
    steps(3);
    EXPECT_TRUE(log.lines.empty());
    // Neither box has moved, so the new enter comes from the enabling alone: the pair was
    // forgotten while the collider was off, not put on hold.
    zone.getComponent<BoxCollider>()->setEnabled(true);
    steps(1);
    EXPECT_EQ(log.count("trigger-enter Zone"), 1);
}

}  // namespace
}  // namespace pounce::testing
