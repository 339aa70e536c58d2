// Triggers: enter and exit, statics included, and switching on inside a volume.
#include "physics_fixture.h"

namespace pounce::testing {
namespace {

using TriggersTest = PhysicsFixture;

TEST_F(TriggersTest, BodyPassingThroughEntersAndExitsOnce) {
    GameObject& zone = box("Zone", {5, 1, 0}, {2, 2, 2}, true);
    auto& zoneLog = zone.addComponent<ContactLog>();
    GameObject& b = ball("Ball", {0, 1, 0}, 0.25f);
    auto& ballLog = b.addComponent<ContactLog>();
    auto* rb = b.getComponent<Rigidbody>();
    rb->setUseGravity(false);
    rb->setVelocity({5, 0, 0});
    // 100 steps at 0.02 s carry the ball about 10 m at 5 m/s. The zone spans x from 4 to 6, so the
    // ball's centre alone is inside for 0.4 s, or 20 steps, well over the 5 stays asked for below.
    steps(100);
    EXPECT_GT(b.transform().position().x, 9.0f);  // a trigger does not stop it
    EXPECT_EQ(zoneLog.count("trigger-enter Ball"), 1);
    EXPECT_EQ(zoneLog.count("trigger-exit Ball"), 1);
    EXPECT_EQ(ballLog.count("trigger-enter Zone"), 1);
    EXPECT_EQ(ballLog.count("trigger-exit Zone"), 1);
    EXPECT_GT(ballLog.count("trigger-stay Zone"), 5);
    // Solid contacts are logged as "enter" and trigger contacts as "trigger-enter"; a trigger must
    // cause only the second kind.
    EXPECT_EQ(ballLog.count("enter Zone"), 0);
}

TEST_F(TriggersTest, StaticTriggerSensesStaticColliders) {
    ground();
    box("Pillar", {0, 1, 0}, {1, 2, 1});
    // Neither box has a Rigidbody. The zone spans x from 0 to 1 and the pillar from -0.5 to 0.5,
    // so they overlap by half a metre from the start.
    auto& log = box("Zone", {0.5f, 1, 0}, {1, 1, 1}, true).addComponent<ContactLog>();
    steps(1);
    EXPECT_EQ(log.count("trigger-enter Pillar"), 1);
    EXPECT_EQ(log.count("trigger-enter Ground"), 0);  // a metre above it
}

TEST_F(TriggersTest, SwitchingOnInsideAVolumeReportsEnter) {
    box("Zone", {0, 1, 0}, {4, 2, 4}, true).addComponent<ContactLog>();
    GameObject& visitor = box("Visitor", {0, 1, 0}, glm::vec3(0.5f));
    auto& log = visitor.addComponent<ContactLog>();
    // Switched off before the first step, so the overlap that exists from the start must stay
    // unreported until the visitor is switched on.
    visitor.SetActive(false);
    steps(3);
    EXPECT_TRUE(log.lines.empty());
    visitor.SetActive(true);
    steps(1);
    EXPECT_EQ(log.count("trigger-enter Zone"), 1);

    // A trigger that switches on around a sleeping body.
    ground();
    GameObject& b = ball("Ball", {6, 0.5f, 0});
    steps(200);
    ASSERT_TRUE(b.getComponent<Rigidbody>()->IsSleeping());
    auto& sensor = box("Sensor", {6, 0.5f, 0}, glm::vec3(3.0f), true).addComponent<ContactLog>();
    steps(1);
    EXPECT_EQ(sensor.count("trigger-enter Ball"), 1);
    // The sensor must report the ball without waking it.
    EXPECT_TRUE(b.getComponent<Rigidbody>()->IsSleeping());
}

}  // namespace
}  // namespace pounce::testing
