// The navigation core on its own: building, paths and the crowd.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "navigation/core/crowd.h"
#include "navigation/core/nav_mesh.h"
#include "navigation/core/recast_build.h"
#include "walled_floor.h"

namespace pounce::nav {
namespace {

bool insideWall(glm::vec3 p) {
    return p.x > -15.1f && p.x < 9.1f && std::abs(p.z) < 0.6f;
}

TEST(NavMeshBuild, PathGoesAroundAWall) {
    auto mesh = NavMesh::build(walledFloor(), BuildSettings{});
    ASSERT_NE(mesh, nullptr);
    EXPECT_GT(mesh->polygonCount(), 2);
    std::vector<glm::vec3> corners;
    bool complete = false;
    ASSERT_TRUE(mesh->findPath({0, 0, -5}, {0, 0, 5}, corners, &complete));
    EXPECT_TRUE(complete);
    EXPECT_GT(corners.size(), 2u);
    EXPECT_GT(NavMesh::length(corners), 2 * 9.0f);  // via the gap at x > 9
    for (const glm::vec3& c : corners)
        EXPECT_FALSE(insideWall(c));
    EXPECT_NEAR(corners.back().z, 5.0f, 0.05f);
}

TEST(NavMeshBuild, SolidBoxesHaveNoRoomInside) {
    BuildInput in;
    in.floors.push_back({glm::vec3(0.0f), glm::vec2(20.0f)});
    in.boxes.push_back({{0, 2, 0}, {3, 2, 3}});  // 4 m tall: an agent would fit in a hollow one
    auto mesh = NavMesh::build(in, BuildSettings{});
    ASSERT_NE(mesh, nullptr);
    glm::vec3 on;
    // Nothing to stand on at floor level inside the box; the nearest is outside it.
    ASSERT_TRUE(mesh->nearest({0, 0, 0}, {5, 1, 5}, on));
    EXPECT_GT(std::max(std::abs(on.x), std::abs(on.z)), 3.0f);
}

TEST(NavMeshBuild, TopsTooHighToClimbAreCutOff) {
    BuildInput in;
    in.floors.push_back({glm::vec3(0.0f), glm::vec2(20.0f)});
    in.boxes.push_back({{5, 0.5f, 0}, {2, 0.5f, 2}});
    auto mesh = NavMesh::build(in, BuildSettings{});
    ASSERT_NE(mesh, nullptr);
    std::vector<glm::vec3> corners;
    bool complete = true;
    ASSERT_TRUE(mesh->findPath({-5, 0, 0}, {5, 1, 0}, corners, &complete));
    EXPECT_FALSE(complete);
    EXPECT_LT(corners.back().y, 0.2f);
}

TEST(NavMeshBuild, NothingToWalkOnIsAnError) {
    std::string error;
    EXPECT_EQ(NavMesh::build(BuildInput{}, BuildSettings{}, &error), nullptr);
    EXPECT_FALSE(error.empty());
}

using Bits = std::array<std::uint32_t, 3>;

Bits bitsOf(glm::vec3 v) {
    return std::bit_cast<Bits>(v);
}

// The mesh keeps its last answers: asked again, in any order and after other questions, it
// answers to the bit as a mesh asked nothing before does.
TEST(NavMeshBuild, KeptAnswersAreTheAnswersOfAFreshMesh) {
    struct Path {
        glm::vec3 from, to;
    };
    const Path paths[] = {
        {{0, 0, -5}, {0, 0, 5}},     {{0, 0, 5}, {0, 0, -5}},
        {{-5, 0, -5}, {12, 0, 3}},   {{0, 0, -5}, {0, 0, 60}},  // the goal is off the mesh
        {{-0.0f, 0, -5}, {0, 0, 5}},
    };
    struct Nearest {
        glm::vec3 p, halfExtents;
    };
    const Nearest points[] = {
        {{0, 5, -5}, {1, 6, 1}}, {{0, 5, -5}, {1, 1, 1}},  // above the floor: out of reach
        {{0, 0, 0}, {1, 2, 1}},  {{-3, 0, 0.2f}, {2, 2, 2}},
        {{0, 0, 60}, {1, 2, 1}}, {{7, 0, 7}, {1, 2, 1}},
    };
    struct PathAnswer {
        bool found = false, complete = false;
        std::vector<Bits> corners;
    };
    struct NearestAnswer {
        bool found = false;
        Bits at{};
        unsigned poly = 0;
    };
    const auto askPath = [](const NavMesh& mesh, const Path& q) {
        PathAnswer a;
        std::vector<glm::vec3> corners{glm::vec3(9.0f)};
        a.found = mesh.findPath(q.from, q.to, corners, &a.complete);
        for (const glm::vec3& c : corners)
            a.corners.push_back(bitsOf(c));
        return a;
    };
    const auto askNearest = [](const NavMesh& mesh, const Nearest& q) {
        NearestAnswer a;
        glm::vec3 at(9.0f);
        a.found = mesh.nearest(q.p, q.halfExtents, at, &a.poly);
        a.at = bitsOf(at);
        return a;
    };
    std::vector<PathAnswer> freshPaths;
    for (const Path& q : paths)
        freshPaths.push_back(askPath(*NavMesh::build(walledFloor(), BuildSettings{}), q));
    std::vector<NearestAnswer> freshPoints;
    for (const Nearest& q : points)
        freshPoints.push_back(askNearest(*NavMesh::build(walledFloor(), BuildSettings{}), q));
    EXPECT_TRUE(freshPaths[0].found && freshPaths[0].complete);
    EXPECT_FALSE(freshPaths[3].found);
    EXPECT_TRUE(freshPoints[0].found);
    EXPECT_FALSE(freshPoints[1].found);
    EXPECT_FALSE(freshPoints[4].found);

    auto mesh = NavMesh::build(walledFloor(), BuildSettings{});
    ASSERT_NE(mesh, nullptr);
    for (const int i : {0, 0, 1, 0, 3, 3, 2, 4, 0, 4, 1, 1}) {
        const PathAnswer a = askPath(*mesh, paths[i]);
        EXPECT_EQ(a.found, freshPaths[i].found) << "path " << i;
        EXPECT_EQ(a.corners, freshPaths[i].corners) << "path " << i;
        if (a.found) {
            EXPECT_EQ(a.complete, freshPaths[i].complete) << "path " << i;
        }
    }
    // More points than are kept, so that old answers are pushed out and asked for again.
    for (const int i : {0, 0, 1, 2, 3, 4, 5, 0, 5, 4, 1, 1, 2, 3, 0}) {
        const NearestAnswer a = askNearest(*mesh, points[i]);
        EXPECT_EQ(a.found, freshPoints[i].found) << "point " << i;
        if (!a.found) continue;
        EXPECT_EQ(a.at, freshPoints[i].at) << "point " << i;
        EXPECT_EQ(a.poly, freshPoints[i].poly) << "point " << i;
    }
}

// The grid is counted before Recast allocates any of it, in doubles, right at the bound.
TEST(NavMeshBuild, GridsPastTheBoundAreRefusedBeforeAllocating) {
    struct Case {
        float side, cellSize;
        bool fits;
    };
    const Case cases[] = {
        {2048, 1.0f, true},           {2049, 1.0f, false},  {512, 0.25f, true},
        {3000, 0.25f, false},         {1e6f, 0.25f, false}, {1e30f, 0.25f, false},
        {60, 1e-30f, false},          {60, -1.0f, false},   {60, std::nanf(""), false},
        {std::nanf(""), 1.0f, false},
    };
    for (const Case& c : cases) {
        BuildInput in;
        in.floors.push_back({glm::vec3(0.0f), glm::vec2(c.side)});
        BuildSettings s;
        s.cellSize = c.cellSize;
        std::string error;
        EXPECT_EQ(checkBuildSize(in, s, error), c.fits) << c.side << " at " << c.cellSize;
        EXPECT_EQ(error.empty(), c.fits) << error;
        if (c.fits) continue;
        error.clear();
        EXPECT_EQ(NavMesh::build(in, s, &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

// Detour's crowd is asked only for what it can hold; a count it cannot is a reason, not a crash
// (100,000,000 crashed in the crowd's update, 536,870,912 failed an assertion).
TEST(Crowd, SizesOutOfRangeAreRefused) {
    auto mesh = NavMesh::build(walledFloor(), BuildSettings{});
    ASSERT_NE(mesh, nullptr);
    for (int n : {0, -1, kMaxCrowdAgents + 1, 100'000'000, 536'870'912}) {
        std::string error;
        EXPECT_EQ(Crowd::create(*mesh, n, error), nullptr) << n;
        EXPECT_NE(error.find("it may hold 1 to 10000"), std::string::npos) << error;
    }
    std::string error;
    auto full = Crowd::create(*mesh, kMaxCrowdAgents, error);
    ASSERT_NE(full, nullptr) << error;
    EXPECT_GE(full->add({-5, 0, 8}, AgentParams{}), 0);
}

TEST(Crowd, AgentsReachTheirTargetsAndAvoidEachOther) {
    auto mesh = NavMesh::build(walledFloor(), BuildSettings{});
    ASSERT_NE(mesh, nullptr);
    std::string why;
    auto made = Crowd::create(*mesh, 8, why);
    Crowd& crowd = *made;
    const int a = crowd.add({-5, 0, 8}, AgentParams{});
    const int b = crowd.add({5, 0, 8}, AgentParams{});
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ASSERT_TRUE(crowd.setTarget(a, {5, 0, 8}));
    ASSERT_TRUE(crowd.setTarget(b, {-5, 0, 8}));
    float closest = 100.0f;
    for (int i = 0; i < 400; ++i) {
        crowd.update(1.0f / 60.0f);
        closest = std::min(closest, glm::length(crowd.position(a) - crowd.position(b)));
    }
    EXPECT_LT(glm::length(crowd.position(a) - glm::vec3(5, 0, 8)), 0.3f);
    EXPECT_LT(glm::length(crowd.position(b) - glm::vec3(-5, 0, 8)), 0.3f);
    EXPECT_GT(closest, 0.7f);  // they stepped aside rather than walking through each other
    EXPECT_EQ(crowd.add({0, 0, 40}, AgentParams{}), -1);
}

// The cheap bound agents use to skip following their way: never above the way's length, the
// long way round a wall included, and unknown until the path is.
TEST(Crowd, LeastRemainingDistanceNeverExceedsTheWay) {
    auto mesh = NavMesh::build(walledFloor(), BuildSettings{});
    ASSERT_NE(mesh, nullptr);
    std::string why;
    auto made = Crowd::create(*mesh, 8, why);
    Crowd& crowd = *made;
    const int a = crowd.add({0, 0, -5}, AgentParams{});
    ASSERT_GE(a, 0);
    EXPECT_LT(crowd.leastRemainingDistance(a), 0.0f);
    ASSERT_TRUE(crowd.setTarget(a, {0, 0, 5}));
    float longest = 0.0f;
    for (int i = 0; i < 60 * 8; ++i) {
        crowd.update(1.0f / 60.0f);
        const float way = crowd.remainingDistance(a);
        const float least = crowd.leastRemainingDistance(a);
        if (way < 0.0f) continue;
        ASSERT_GE(least, 0.0f);
        EXPECT_LE(least, way + 1e-3f) << "frame " << i;
        longest = std::max(longest, way - least);
    }
    EXPECT_GT(longest, 5.0f);  // the wall stood between them for a good part of the way
}

// A standing agent skips avoidance sampling but stays in the neighbour grid: one walking
// through where it stands goes round it, and it is pushed aside rather than walked through.
TEST(Crowd, AStandingAgentIsGoneRoundAndPushedNotWalkedThrough) {
    auto mesh = NavMesh::build(walledFloor(), BuildSettings{});
    ASSERT_NE(mesh, nullptr);
    std::string why;
    auto crowd = Crowd::create(*mesh, 8, why);
    const int stands = crowd->add({0, 0, 8}, AgentParams{});
    const int walks = crowd->add({-6, 0, 8}, AgentParams{});
    EXPECT_TRUE(crowd->standing(stands));  // nowhere to go yet
    ASSERT_TRUE(crowd->setTarget(walks, {6, 0, 8}));
    EXPECT_FALSE(crowd->standing(walks));
    crowd->setVelocity(stands, glm::vec3(0.0f));
    EXPECT_TRUE(crowd->standing(stands));
    float closest = 100.0f;
    for (int i = 0; i < 400; ++i) {
        crowd->update(1.0f / 60.0f);
        closest = std::min(closest, glm::length(crowd->position(walks) - crowd->position(stands)));
    }
    EXPECT_LT(glm::length(crowd->position(walks) - glm::vec3(6, 0, 8)), 0.3f);
    EXPECT_GT(closest, 0.8f);  // two radii of 0.5, give or take the push
    EXPECT_LT(glm::length(crowd->position(stands) - glm::vec3(0, 0, 8)), 1.0f);
    // Sent somewhere, it walks with the full steering again.
    ASSERT_TRUE(crowd->setTarget(stands, {0, 0, 12}));
    EXPECT_FALSE(crowd->standing(stands));
    crowd->setVelocity(stands, glm::vec3(1, 0, 0));
    EXPECT_FALSE(crowd->standing(stands));
}

}  // namespace
}  // namespace pounce::nav
