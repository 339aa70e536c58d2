// The physics core on its own: bodies, the step, contacts and determinism.
#include <cstring>

#include <gtest/gtest.h>

#include "physics/core/physics_world.h"

namespace pounce::phys {
namespace {

// The half extents reach from the centre to each face, so glm::vec3(0.5f) is a one-unit cube that
// rests with its centre at y 0.5. The offset places the shape within its body.
Shape box(glm::vec3 half, glm::vec3 offset = glm::vec3(0.0f), bool trigger = false) {
    Shape s;
    s.kind = ShapeKind::Box;
    s.halfExtents = half;
    s.offset = offset;
    s.trigger = trigger;
    return s;
}

Shape sphere(float r, bool trigger = false) {
    Shape s;
    s.kind = ShapeKind::Sphere;
    s.radius = r;
    s.trigger = trigger;
    return s;
}

// Shapes keep the order they are given in, and contacts name a shape by that index: the first
// entry is shape 0.
BodyDesc body(Motion motion, glm::vec3 at, std::vector<Shape> shapes) {
    BodyDesc d;
    d.motion = motion;
    d.pose.position = at;
    d.shapes = std::move(shapes);
    return d;
}

// Each test gets a fresh world. The ground is created in SetUp, before the bodies of the test,
// which gives it the lowest id and makes it side a of its contacts.
struct CoreWorld : ::testing::Test {
    PhysicsWorld world;
    BodyId ground = NoBody;

    void SetUp() override {
        Shape plane;
        plane.kind = ShapeKind::Plane;
        ground = world.create(body(Motion::Static, glm::vec3(0.0f), {plane}));
    }
    // Each step is 0.02 s, so run(250) covers five simulated seconds.
    void run(int steps) {
        for (int i = 0; i < steps; ++i)
            world.step(0.02f);
    }
    // Takes the two bodies in either order and returns the first contact between them, or null
    // when there is none, hence the ASSERT_NE before a result is read. The loop holds each contact
    // by reference, so the address returned is not that of a loop local.
    const Contact* contactOf(BodyId a, BodyId b) const {
        for (const Contact& c : world.contacts())
            if ((c.a.body == a && c.b.body == b) || (c.a.body == b && c.b.body == a)) return &c;
        return nullptr;
    }
};

TEST_F(CoreWorld, FallingBoxSettlesOnTheGroundAndSleeps) {
    const BodyId b = world.create(body(Motion::Dynamic, {0, 3, 0}, {box(glm::vec3(0.5f))}));
    run(250);
    EXPECT_NEAR(world.pose(b).position.y, 0.5f, 0.02f);
    EXPECT_TRUE(world.sleeping(b));
    // Sleeping bodies are left out of the moved list, and the ground does not move either.
    EXPECT_TRUE(world.movedBodies().empty());
    const Contact* c = contactOf(ground, b);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->trigger);
    // The contact stays in the list while the box sleeps on the ground; just its awake flag drops.
    EXPECT_FALSE(c->awake);
    // The normal points from b toward a: the ground (lower id) is a.
    EXPECT_EQ(c->a.body, ground);
    // With the ground as a, the normal runs from the box down to the plane, hence -1 and not +1.
    EXPECT_NEAR(c->normal.y, -1.0f, 1e-3f);
}

TEST_F(CoreWorld, ContactsNameTheShapeOfACompoundThatTouches) {
    // Two boxes side by side on one body, only the lower one touching the ground.
    const BodyId b =
        world.create(body(Motion::Dynamic, {0, 0.5f, 0},
                          {box(glm::vec3(0.5f), {0, 1.5f, 0}), box(glm::vec3(2.0f, 0.5f, 2.0f))}));
    // Shape 0 spans y 1.5 to 2.5 and shape 1 spans y 0 to 1, so the contact has to carry index 1.
    // Reporting the body alone, or its first shape, would fail here.
    run(30);
    const Contact* c = contactOf(ground, b);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->b, (ShapeRef{b, 1}));
}

TEST_F(CoreWorld, TriggersSenseStaticsAndSleepingBodiesButDoNotPush) {
    const BodyId crate = world.create(body(Motion::Dynamic, {0, 0.5f, 0}, {box(glm::vec3(0.5f))}));
    // The crate has to be asleep before the zone appears, otherwise the test would say nothing
    // about sensing sleepers.
    run(200);
    ASSERT_TRUE(world.sleeping(crate));
    // A radius of 1.5 around y 0.5 reaches down to y -1, so the sphere overlaps the ground plane
    // as well as enclosing the crate.
    const BodyId zone = world.create(body(Motion::Static, {0, 0.5f, 0}, {sphere(1.5f, true)}));
    run(1);
    const Contact* withCrate = contactOf(zone, crate);
    const Contact* withGround = contactOf(zone, ground);
    ASSERT_NE(withCrate, nullptr);
    // Zone and ground are both static, and the pair is still reported because the zone is a
    // trigger.
    ASSERT_NE(withGround, nullptr);
    EXPECT_TRUE(withCrate->trigger);
    // Being sensed neither wakes the crate nor shifts it, although it lies wholly inside the zone.
    EXPECT_TRUE(world.sleeping(crate));
    EXPECT_NEAR(world.pose(crate).position.y, 0.5f, 0.02f);
}

TEST_F(CoreWorld, TriggerShapeOfADynamicBodyFollowsIt) {
    // Shape 0 is the solid ball and shape 1 a wider trigger around it.
    const BodyId ball =
        world.create(body(Motion::Dynamic, {0, 5, 0}, {sphere(0.25f), sphere(0.6f, true)}));
    const BodyId pad = world.create(body(Motion::Static, {3, 0.5f, 0}, {box(glm::vec3(0.5f))}));
    run(1);
    EXPECT_EQ(contactOf(ball, pad), nullptr);
    // The pad's top is at y 1. From y 1.5 the solid ball reaches down to 1.25 and misses it, while
    // the trigger reaches 0.9 and overlaps, so the contact can come from shape 1 alone.
    world.teleport(ball, Pose{{3, 1.5f, 0}});
    world.setGravityEnabled(ball, false);
    run(1);
    const Contact* c = contactOf(ball, pad);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->trigger);
    EXPECT_EQ(c->a, (ShapeRef{ball, 1}));
}

TEST_F(CoreWorld, MovingAStaticWakesWhatSleepsOnIt) {
    const BodyId shelf = world.create(body(Motion::Static, {0, 1, 0}, {box({2, 0.1f, 2})}));
    // The shelf's top is at 1.1, so the cup comes to rest at 1.35, just below where it starts.
    const BodyId cup = world.create(body(Motion::Dynamic, {0, 1.4f, 0}, {box(glm::vec3(0.25f))}));
    run(200);
    ASSERT_TRUE(world.sleeping(cup));
    // Nothing touches the cup when its support goes. Unless the teleport wakes it, it would go on
    // sleeping in mid-air.
    world.teleport(shelf, Pose{{10, 1, 0}});
    // 1.2 s is time enough to drop to the ground, where the cup's centre rests at 0.25, but too
    // short for it to fall asleep again.
    run(60);
    EXPECT_FALSE(world.sleeping(cup));
    EXPECT_LT(world.pose(cup).position.y, 0.3f);
}

// With few dynamic bodies a moved static tests each of them; with many it asks the broadphase.
// Either way it wakes the bodies near where it was and where it lands, and no others.
TEST_F(CoreWorld, AMovedStaticWakesItsNeighboursWhetherBodiesAreFewOrMany) {
    // Counting the cup, the far boxes and the one at the landing spot, the passes have 3 and 101
    // dynamic bodies.
    for (int sleepers : {2, 100}) {
        SCOPED_TRACE(sleepers);
        // Each pass builds its own world with its own ground, so the fixture's world plays no part
        // here.
        PhysicsWorld w;
        Shape plane;
        plane.kind = ShapeKind::Plane;
        w.create(body(Motion::Static, glm::vec3(0.0f), {plane}));
        const BodyId shelf = w.create(body(Motion::Static, {0, 1, 0}, {box({2, 0.1f, 2})}));
        const BodyId cup = w.create(body(Motion::Dynamic, {0, 1.4f, 0}, {box(glm::vec3(0.25f))}));
        std::vector<BodyId> far;
        // Spaced 2 apart and 0.5 wide, these boxes never touch each other, and from x 40 on they
        // are far from both places of the shelf.
        for (int i = 0; i < sleepers - 1; ++i)
            far.push_back(
                w.create(body(Motion::Dynamic, {40.0f + 2.0f * static_cast<float>(i), 0.3f, 0},
                              {box(glm::vec3(0.25f))})));
        // Where the shelf lands: a sleeping box beside that spot.
        const BodyId there =
            w.create(body(Motion::Dynamic, {-10, 0.3f, 0}, {box(glm::vec3(0.25f))}));
        for (int i = 0; i < 200; ++i)
            w.step(0.02f);
        ASSERT_TRUE(w.sleeping(cup));
        ASSERT_TRUE(w.sleeping(there));
        // The shelf's underside lands at y 0.5, level with the top of the resting box, and its
        // edge at z 0.2 reaches 0.05 over it. The two barely meet, so the landing place has to be
        // searched right up to the shelf's bounds.
        w.teleport(shelf, Pose{{-10, 0.6f, 2.2f}});
        w.step(0.02f);
        EXPECT_FALSE(w.sleeping(cup));
        EXPECT_FALSE(w.sleeping(there));
        // Waking the whole world would satisfy the two checks above, but not this one.
        for (BodyId b : far)
            EXPECT_TRUE(w.sleeping(b));
    }
}

TEST_F(CoreWorld, KinematicMovesPushDynamicBodies) {
    const BodyId pusher =
        world.create(body(Motion::Kinematic, {-2, 0.5f, 0}, {box(glm::vec3(0.5f))}));
    const BodyId crate = world.create(body(Motion::Dynamic, {0, 0.5f, 0}, {box(glm::vec3(0.4f))}));
    for (int i = 0; i < 60; ++i) {
        // The target is set before each step, which then carries the pusher there. The front face
        // starts at x -1.5 and the crate's near face is at -0.4, so they meet after about 22
        // moves.
        world.moveKinematic(pusher, Pose{{-2.0f + 0.05f * static_cast<float>(i + 1), 0.5f, 0}});
        world.step(0.02f);
    }
    EXPECT_GT(world.pose(crate).position.x, 1.0f);
    // The velocity follows from the move: 0.05 per step of 0.02 s is 2.5.
    EXPECT_NEAR(world.linearVelocity(pusher).x, 2.5f, 1e-3f);
}

TEST_F(CoreWorld, ChangingShapesKeepsPoseAndVelocity) {
    BodyDesc d = body(Motion::Dynamic, {0, 10, 0}, {sphere(0.5f)});
    // Without gravity the velocity set below is the only motion, so a change in it can be blamed
    // on setShapes.
    d.gravity = false;
    const BodyId b = world.create(d);
    world.setLinearVelocity(b, {1, 0, 0});
    run(10);
    const Pose before = world.pose(b);
    // The added box sits off centre, so the body's mass is no longer spread evenly around its
    // position. The pose must not shift to make up for that.
    world.setShapes(b, {sphere(0.5f), box(glm::vec3(0.2f), {0, 1, 0})});
    EXPECT_EQ(world.pose(b).position, before.position);
    EXPECT_NEAR(world.linearVelocity(b).x, 1.0f, 1e-5f);
}

// A pile of bodies, stepped; returns every coordinate of every pose.
std::vector<float> pileUp() {
    PhysicsWorld w;
    Shape plane;
    plane.kind = ShapeKind::Plane;
    w.create(body(Motion::Static, glm::vec3(0.0f), {plane}));
    std::vector<BodyId> ids;
    // Four columns and ten layers, with the z offset cycling through three values so that the
    // stacks are uneven. Body 7 is a box at x 2.1, y 2.1, z 0.1.
    for (int i = 0; i < 40; ++i) {
        const float x = static_cast<float>(i % 4) * 0.7f;
        const float y = 1.0f + static_cast<float>(i / 4) * 1.1f;
        const Shape s = i % 2 ? box(glm::vec3(0.3f)) : sphere(0.35f);
        ids.push_back(
            w.create(body(Motion::Dynamic, {x, y, 0.1f * static_cast<float>(i % 3)}, {s})));
    }
    for (int i = 0; i < 200; ++i)
        w.step(0.02f);
    std::vector<float> out;
    for (BodyId id : ids) {
        const Pose p = w.pose(id);
        // Seven floats per body, 280 in all, in order of creation so that two runs line up.
        out.insert(out.end(), {p.position.x, p.position.y, p.position.z, p.rotation.w, p.rotation.x,
                               p.rotation.y, p.rotation.z});
    }
    return out;
}

// A pile in one spot pairs every two of its bodies: moving bodies past the world's bound stand
// still, a kinematic one made dynamic past it too, and pairs past the bound are refused.
TEST_F(CoreWorld, APileInOneSpotIsBoundedInBodiesAndPairs) {
    std::vector<BodyId> ids;
    for (std::size_t i = 0; i < PhysicsWorld::kMaxDynamicBodies + 3; ++i)
        ids.push_back(world.create(body(Motion::Dynamic, {0, 2, 0}, {box(glm::vec3(0.5f))})));
    // A kinematic body is not counted as refused when created; the bound catches it at the switch
    // to dynamic.
    const BodyId late = world.create(body(Motion::Kinematic, {0, 2, 0}, {box(glm::vec3(0.5f))}));
    world.setMotion(late, Motion::Dynamic, 1.0f);
    EXPECT_EQ(world.motion(ids[PhysicsWorld::kMaxDynamicBodies - 1]), Motion::Dynamic);
    // A refused body still gets a valid id and stays in the world as a static.
    for (std::size_t i = PhysicsWorld::kMaxDynamicBodies; i < ids.size(); ++i)
        EXPECT_EQ(world.motion(ids[i]), Motion::Static) << i;
    EXPECT_EQ(world.motion(late), Motion::Static);
    // Three refused at creation and one at setMotion.
    EXPECT_EQ(world.refusedBodies(), 4);

    run(2);
    EXPECT_LE(world.touchingPairs(), PhysicsWorld::kMaxTouchingPairs);
    EXPECT_GT(world.refusedPairs(), 0);
    // The world still steps what it paired: the bodies under the others are pushed apart.
    EXPECT_GT(glm::length(world.linearVelocity(ids.front())), 0.0f);
}

// A world of ordinary size refuses nothing.
TEST_F(CoreWorld, ABusyLevelIsFarFromTheBounds) {
    // A grid of 20 by 10 boxes, 2 apart and 1 wide, so each one touches the ground but none of its
    // neighbours.
    for (int i = 0; i < 200; ++i)
        world.create(
            body(Motion::Dynamic,
                 {static_cast<float>(i % 20) * 2.0f, 0.5f, static_cast<float>(i / 20) * 2.0f},
                 {box(glm::vec3(0.5f))}));
    run(10);
    EXPECT_EQ(world.refusedBodies(), 0);
    EXPECT_EQ(world.refusedPairs(), 0);
}

TEST(CoreDeterminism, SameRunTwiceGivesTheSameBits) {
    const auto first = pileUp();
    const auto second = pileUp();
    // The sizes must match first, because memcmp reads first.size() floats from both vectors.
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace pounce::phys
