// Queries of the physics core that the engine facade builds on.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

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

// The ray walk cuts corners (no look past the nearest hit so far, none at a ground the ray never
// crosses, none into a capsule it starts well inside); what a ray meets stays the same.
TEST(CoreQueries, RaysMeetCapsulesTheGroundAndTheNearestOfSeveral) {
    PhysicsWorld w;
    BodyDesc pill;
    pill.pose.position = {0, 0, 5};
    Shape capsule;
    capsule.kind = ShapeKind::Capsule;
    capsule.radius = 0.4f;
    capsule.height = 1.8f;
    pill.shapes = {capsule};
    const BodyId zombie = w.create(pill);
    BodyDesc floor;
    floor.pose.position = {0, -1, 0};
    Shape plane;
    plane.kind = ShapeKind::Plane;
    floor.shapes = {plane};
    const BodyId ground = w.create(floor);
    // In each lane one box has been moved and one has not, so the broadphase keeps them in
    // different sets and walks them in a different order: the nearer is met either way.
    const BodyId movedNear = addBox(w, {3, 0, 0}, glm::vec3(0.5f));
    w.teleport(movedNear, Pose{{3, 0, 10}});
    const BodyId stillFar = addBox(w, {3, 0, 14}, glm::vec3(0.5f));
    const BodyId stillNear = addBox(w, {6, 0, 10}, glm::vec3(0.5f));
    const BodyId movedFar = addBox(w, {6, 0, 0}, glm::vec3(0.5f));
    w.teleport(movedFar, Pose{{6, 0, 14}});
    // And lanes of three in one set, walked in whatever order the tree has them.
    std::vector<BodyId> stillRow, movedRow;
    for (float z : {16.0f, 10.0f, 13.0f}) {
        stillRow.push_back(addBox(w, {9, 0, z}, glm::vec3(0.5f)));
        movedRow.push_back(addBox(w, {12, 0, 0}, glm::vec3(0.5f)));
        w.teleport(movedRow.back(), Pose{{12, 0, z}});
    }
    struct Case {
        const char* name;
        glm::vec3 from, dir;
        BodyId body;  // 0: no hit
        float distance;
    };
    const Case cases[] = {
        {"capsule side", {0, 0, 0}, {0, 0, 1}, zombie, 4.6f},
        {"capsule cap", {0, 5, 5}, {0, -1, 0}, zombie, 4.1f},
        {"past the capsule", {0.45f, 0, 0}, {0, 0, 1}, 0, 0},
        {"inside the capsule", {0, 0.3f, 5.2f}, {0, 0, 1}, 0, 0},
        {"inside a cap", {0, 0.8f, 5}, {0, 0, -1}, 0, 0},
        {"down to the ground", {1, 4, 0}, {0, -1, 0}, ground, 5.0f},
        {"slanting to the ground", {1, 0, 0}, {0, -1, 1}, ground, std::sqrt(2.0f)},
        {"along the ground", {1, -0.5f, 0}, {0, 0, 1}, 0, 0},
        {"moved box before a still one", {3, 0, 0}, {0, 0, 1}, movedNear, 9.5f},
        {"still box before a moved one", {6, 0, 0}, {0, 0, 1}, stillNear, 9.5f},
        {"still box behind", {3, 0, 12}, {0, 0, 1}, stillFar, 1.5f},
        {"moved box behind", {6, 0, 12}, {0, 0, 1}, movedFar, 1.5f},
        {"nearest of three still boxes", {9, 0, 0}, {0, 0, 1}, stillRow[1], 9.5f},
        {"nearest of three moved boxes", {12, 0, 0}, {0, 0, 1}, movedRow[1], 9.5f},
        {"nearest of three, from beyond", {12, 0, 20}, {0, 0, -1}, movedRow[0], 3.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RayHit hit;
        const bool found = w.raycast(c.from, c.dir, 20.0f, QueryFilter{}, hit);
        ASSERT_EQ(found, c.body != 0);
        if (!found) continue;
        EXPECT_EQ(hit.ref.body, c.body);
        // A capsule is met by an iterated cast: near its surface, not on it.
        EXPECT_NEAR(hit.distance, c.distance, 2e-2f);
    }
    // A ray that keeps every hit keeps its whole length.
    EXPECT_EQ(w.raycastAll({3, 0, 0}, {0, 0, 1}, 20.0f, QueryFilter{}).size(), 2u);
    EXPECT_EQ(w.raycastAll({6, 0, 0}, {0, 0, 1}, 20.0f, QueryFilter{}).size(), 2u);
    EXPECT_EQ(w.raycastAll({12, 0, 0}, {0, 0, 1}, 20.0f, QueryFilter{}).size(), 3u);
}

// A capsule's ray answers are remembered across rays: whatever was asked before, a world gives
// the answer a fresh world gives, bit for bit, for the capsule where it stands now.
TEST(CoreQueries, CapsuleAnswersFollowTheCapsuleAndTheRay) {
    const auto pill = [](glm::vec3 at) {
        BodyDesc d;
        d.pose.position = at;
        d.motion = Motion::Kinematic;
        Shape capsule;
        capsule.kind = ShapeKind::Capsule;
        capsule.radius = 0.4f;
        capsule.height = 1.8f;
        d.shapes = {capsule};
        return d;
    };
    const auto same = [](bool foundA, const RayHit& a, bool foundB, const RayHit& b) {
        ASSERT_EQ(foundA, foundB);
        if (!foundA) return;
        EXPECT_EQ(a.distance, b.distance);
        EXPECT_EQ(a.point, b.point);
        EXPECT_EQ(a.normal, b.normal);
    };
    const glm::vec3 places[] = {{0, 0, 5}, {0.2f, 0, 5}, {0, 0, 6}, {0, 0, 5}};
    const glm::vec3 starts[] = {{0, 0, 0}, {0.1f, 0.5f, 0}, {0.45f, 0, 0}, {0, 0, 0}};
    PhysicsWorld kept;
    const BodyId body = kept.create(pill(places[0]));
    // A box in front of some of the rays: the capsule may then be asked with a nearer hit known.
    addBox(kept, {0.35f, 0, 3}, glm::vec3(0.15f));
    // Many other rays in between, so that answers must share the memory.
    const auto crowd = [&kept] {
        for (int i = 0; i < 200; ++i) {
            RayHit h;
            kept.raycast({-0.5f + 0.005f * static_cast<float>(i), 0.1f, 0}, {0, 0, 1}, 20.0f,
                         QueryFilter{}, h);
        }
    };
    for (glm::vec3 at : places) {
        kept.teleport(body, Pose{at});
        PhysicsWorld fresh;
        fresh.create(pill(at));
        addBox(fresh, {0.35f, 0, 3}, glm::vec3(0.15f));
        for (glm::vec3 from : starts) {
            for (const glm::vec3 dir : {glm::vec3(0, 0, 1), glm::vec3(-0.05f, 0.02f, 1)}) {
                SCOPED_TRACE(::testing::Message() << "capsule at z " << at.z << ", ray from x "
                                                  << from.x << ", dir x " << dir.x);
                RayHit expected, first, again;
                const bool e = fresh.raycast(from, dir, 20.0f, QueryFilter{}, expected);
                const bool f = kept.raycast(from, dir, 20.0f, QueryFilter{}, first);
                crowd();
                const bool a = kept.raycast(from, dir, 20.0f, QueryFilter{}, again);
                same(e, expected, f, first);
                same(e, expected, a, again);
                if (from == starts[0] && dir.x == 0.0f) {
                    EXPECT_EQ(first.ref.body, body);
                }
            }
        }
    }
}

// What may come first along a ray, told from the shapes alone, always holds the shape the ray
// itself reports: in a yard of capsules (some with a box inside, as an enemy has its hit box),
// balls, turned crates and the ground, from everywhere, every way, rays short and long.
TEST(CoreQueries, WhatMayComeFirstHoldsWhatTheRayMeets) {
    PhysicsWorld w;
    std::uint32_t state = 12345;
    const auto next = [&state](float lo, float hi) {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
    BodyDesc floor;
    Shape plane;
    plane.kind = ShapeKind::Plane;
    floor.shapes = {plane};
    w.create(floor);
    for (int i = 0; i < 60; ++i) {
        BodyDesc d;
        d.pose.position = {next(-12, 12), next(0.2f, 2.5f), next(-12, 12)};
        d.pose.rotation = glm::angleAxis(next(0, 6.3f),
                                         glm::normalize(glm::vec3(next(-1, 1), next(-1, 1), 1.0f)));
        d.motion = i % 3 == 0 ? Motion::Kinematic : Motion::Static;
        Shape s;
        switch (i % 4) {
            case 0:
            case 1:
                s.kind = ShapeKind::Capsule;
                s.radius = next(0.2f, 0.6f);
                s.height = s.radius * 2.0f + next(0.2f, 1.5f);
                d.pose.rotation = glm::quat(1, 0, 0, 0);
                break;
            case 2:
                s.kind = ShapeKind::Sphere;
                s.radius = next(0.2f, 0.8f);
                break;
            default:
                s.halfExtents = {next(0.1f, 1), next(0.1f, 1), next(0.1f, 1)};
        }
        d.shapes = {s};
        w.create(d);
        if (i % 4 == 0) addBox(w, d.pose.position, glm::vec3(s.radius * 0.8f));  // its hit box
    }
    struct Ray {
        glm::vec3 from, dir;
        float reach;
    };
    std::vector<Ray> rays = {
        {{0, 1, -20}, {0, 0, 1}, 40.0f},
        {{-20, 1.5f, 0}, {1, 0, 0}, 16.0f},
        {{0, 8, 0}, {0, -1, 0}, 16.0f},
    };
    for (int i = 0; i < 3000; ++i)
        rays.push_back({{next(-14, 14), next(0.05f, 3), next(-14, 14)},
                        {next(-1, 1), next(-0.3f, 0.3f), next(-1, 1)},
                        i % 2 ? 16.0f : 40.0f});
    int told = 0;
    std::vector<ShapeRef> contenders;
    for (const Ray& r : rays) {
        bool surely = false;
        if (!w.mayMeetFirst(r.from, r.dir, r.reach, QueryFilter{}, contenders, surely)) continue;
        ++told;
        RayHit hit;
        const bool met = w.raycast(r.from, r.dir, r.reach, QueryFilter{}, hit);
        SCOPED_TRACE(::testing::Message()
                     << "ray from " << r.from.x << " " << r.from.y << " " << r.from.z << " along "
                     << r.dir.x << " " << r.dir.y << " " << r.dir.z);
        if (!met) {
            EXPECT_FALSE(surely);
            continue;
        }
        EXPECT_NE(std::find(contenders.begin(), contenders.end(), hit.ref), contenders.end());
    }
    // Most rays are told without the ray.
    EXPECT_GT(told, static_cast<int>(rays.size()) * 3 / 4);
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
