// Queries of the physics core that the engine facade builds on.
#include <cmath>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "physics/core/physics_world.h"

namespace pounce::phys {
namespace {

// Asks a PhysicsWorld about rays, sweeps and overlaps without stepping it, so the bodies stay
// exactly where they were created and the answers can be worked out by hand. addBox() makes one
// body with one box and returns its id, which the tests compare with the body named in a hit. A
// default QueryFilter leaves triggers out, and the tests change the filter to show what it lets
// through. Creation order matters in two tests: one result must ignore it, the other must follow
// it.
BodyId addBox(PhysicsWorld& w, glm::vec3 at, glm::vec3 half, int layer = 0, bool trigger = false) {
    BodyDesc d;
    d.pose.position = at;
    d.layer = layer;
    Shape s;
    s.halfExtents = half;
    s.trigger = trigger;
    d.shapes = {s};
    return w.create(d);
}

TEST(CoreQueries, RaycastAllListsEveryShapeNearestFirst) {
    PhysicsWorld w;
    // The far box is created first, so a list in creation order would fail.
    const BodyId far = addBox(w, {0, 0, 9}, glm::vec3(0.5f));
    const BodyId near = addBox(w, {0, 0, 3}, glm::vec3(0.5f));
    const BodyId zone = addBox(w, {0, 0, 6}, glm::vec3(0.5f), 0, true);
    // The direction has length 2, yet the distance below is 3 - 0.5 = 2.5 in world units, so the
    // query must not measure in lengths of the direction.
    const auto hits = w.raycastAll({0, 0, 0}, {0, 0, 2}, 20.0f, QueryFilter{});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].ref.body, near);
    EXPECT_NEAR(hits[0].distance, 2.5f, 1e-3f);
    EXPECT_EQ(hits[1].ref.body, far);
    QueryFilter withTriggers;
    withTriggers.includeTriggers = true;
    const auto all = w.raycastAll({0, 0, 0}, {0, 0, 1}, 20.0f, withTriggers);
    ASSERT_EQ(all.size(), 3u);
    // The trigger's near face is at 5.5, between the other two at 2.5 and 8.5.
    EXPECT_EQ(all[1].ref.body, zone);
}

TEST(CoreQueries, RaysMeetSpheresAndTurnedBoxesOnTheirSurfaces) {
    PhysicsWorld w;
    BodyDesc ball;
    ball.pose.position = {0, 0, 5};
    Shape round;
    round.kind = ShapeKind::Sphere;
    round.radius = 0.5f;
    ball.shapes = {round};
    const BodyId sphere = w.create(ball);
    BodyDesc crate;
    crate.pose.position = {10, 0, 5};
    crate.pose.rotation = glm::angleAxis(0.5f, glm::vec3(0, 1, 0));
    Shape block;
    block.halfExtents = {0.5f, 0.3f, 0.7f};
    crate.shapes = {block};
    const BodyId box = w.create(crate);
    // The box's face toward -z, seen along +z: its normal is the turned -z axis.
    const glm::vec3 face = crate.pose.rotation * glm::vec3(0, 0, -1);
    // The centre line meets the turned face at a slant, which stretches the half depth: 0.7 /
    // cos(0.5) is about 0.80, so the hit is at about 4.20.
    const float faceAt = 5.0f - 0.7f / std::cos(0.5f);
    struct Case {
        glm::vec3 from, dir;
        BodyId body;  // 0: no hit
        float distance;
        glm::vec3 normal;
    };
    // For the second ray, 0.3 off the sphere's centre, the half chord is sqrt(0.25 - 0.09) = 0.4,
    // so it hits at 4.6 with the normal (0, 0.3, -0.4) / 0.5.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, sphere, 4.5f, {0, 0, -1}},
        {{0, 0.3f, 0}, {0, 0, 1}, sphere, 4.6f, {0, 0.6f, -0.8f}},
        {{0, 0.6f, 0}, {0, 0, 1}, 0, 0, {}},  // passes over it
        {{0, 0, 5}, {0, 0, 1}, 0, 0, {}},     // starts inside
        {{0, 0, 9}, {0, 0, 1}, 0, 0, {}},     // heads away from it
        {{10, 0, 0}, {0, 0, 1}, box, faceAt, face},
        {{10, 0.25f, 0}, {0, 0, 1}, box, faceAt, face},
        {{10, 0.35f, 0}, {0, 0, 1}, 0, 0, {}},  // over its top
        {{10, 0, 5}, {1, 0, 0}, 0, 0, {}},      // starts inside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << " " << c.from.y << " " << c.from.z);
        RayHit hit;
        const bool found = w.raycast(c.from, c.dir, 20.0f, QueryFilter{}, hit);
        // Stops the test on a mismatch, so the checks below run only for a real hit. It relies on
        // no created body having the id 0.
        ASSERT_EQ(found, c.body != 0);
        if (!found) continue;
        EXPECT_EQ(hit.ref.body, c.body);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        // The length of the difference covers all three components in one check.
        EXPECT_NEAR(glm::length(hit.normal - c.normal), 0.0f, 1e-4f);
    }
}

TEST(CoreQueries, SweepStopsAtFacesAheadNotAtFacesBehind) {
    PhysicsWorld w;
    addBox(w, {0, 0, 0}, glm::vec3(0.5f));  // touching the sphere's start from behind
    const BodyId ahead = addBox(w, {0, 0, 4}, glm::vec3(0.5f));
    Shape ball;
    ball.kind = ShapeKind::Sphere;
    ball.radius = 0.5f;
    SweepHit hit;
    // The sphere starts at z = 1 and touches the first box's face at 0.5. Reporting that contact
    // would give distance 0 and hide the box ahead.
    ASSERT_TRUE(w.sweep(ball, Pose{{0, 0, 1}}, {0, 0, 1}, 10.0f, QueryFilter{}, hit));
    EXPECT_EQ(hit.ref.body, ahead);
    // From the sphere's front at 1.5 to the near face at 3.5.
    EXPECT_NEAR(hit.distance, 2.0f, 1e-2f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
}

TEST(CoreQueries, OverlapHonoursLayersTriggersAndOrder) {
    PhysicsWorld w;
    const BodyId a = addBox(w, {1, 0, 0}, glm::vec3(0.5f));
    addBox(w, {-1, 0, 0}, glm::vec3(0.5f), 5);
    addBox(w, {0, 1, 0}, glm::vec3(0.5f), 0, true);
    const BodyId b = addBox(w, {0, -1, 0}, glm::vec3(0.5f), 3);
    // The probe of radius 1 reaches all four boxes, whose near faces are 0.5 away, so the filter
    // alone decides who is listed.
    Shape probe;
    probe.kind = ShapeKind::Sphere;
    probe.radius = 1.0f;
    QueryFilter f;
    // Bits 0 and 3 let a and b through and drop the box on layer 5. The trigger is on layer 0 and
    // falls out because triggers are not included.
    f.layerMask = (1u << 0) | (1u << 3);
    const auto found = w.overlap(probe, Pose{}, f);
    ASSERT_EQ(found.size(), 2u);
    // Results must come in the order of creation here, so that callers get the same list each
    // time.
    EXPECT_EQ(found[0].body, a);
    EXPECT_EQ(found[1].body, b);
}

}  // namespace
}  // namespace pounce::phys
