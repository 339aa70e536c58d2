// Agents through a running engine: walking around obstacles, stopping, switching off and on.
#include <cstring>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "navigation/nav_mesh_agent.h"
#include "navigation/nav_mesh_settings.h"
#include "navigation/navigation.h"
#include "navigation/navigation_system.h"
#include "physics/box_collider.h"
#include "physics/ground_collider.h"
#include "physics/physics.h"
#include "physics/physics_system.h"
#include "physics/rigidbody.h"

namespace pounce::testing {
namespace {

// Puts agents in a small world, a 30 by 30 m ground split by a wall, and judges them by where
// their transforms end up after a number of engine frames. The fixture registers physics and
// navigation, then places the solids and the mesh settings; gtest constructs it anew for each
// test, so nothing placed by one test reaches the next. Tests set a destination or a switch, run
// frames, then read position, remaining distance or transform version. The determinism check
// builds its own engine twice instead, because it compares two whole runs.
class AgentTest : public ::testing::Test {
  protected:
    AgentTest() {
        engine.addSystem(std::make_unique<PhysicsSystem>());
        engine.addSystem(std::make_unique<NavigationSystem>());
        GameObject& ground = engine.createObject("Ground");
        ground.addComponent<GroundCollider>().size = {30, 0, 30};
        // A wall across the middle with a way round at +x.
        GameObject& wall = engine.createObject("Wall");
        // Centred at x = -3 and 24 m long, the wall runs from -15, the edge of the ground, to 9.
        // The only way between the halves is therefore the strip from x = 9 to 15, which the tests
        // below count on.
        wall.transform().setPosition({-3, 1.5f, 0});
        wall.addComponent<BoxCollider>().setSize({24, 3, 1});
        engine.createObject("Navigation").addComponent<NavMeshSettings>();
    }

    NavMeshAgent& agent(glm::vec3 at) {
        GameObject& o = engine.createObject("Enemy");
        // Placed before the component is added, so the agent joins the mesh here and not at the
        // origin.
        o.transform().setPosition(at);
        return o.addComponent<NavMeshAgent>();
    }

    Engine engine;
};

TEST_F(AgentTest, WalksAroundAnObstacleToItsDestination) {
    NavMeshAgent& a = agent({0, 0, -5});
    ASSERT_TRUE(a.SetDestination({0, 0, 5}));
    // Even the straight legs from (0, -5) to the wall's end at x = 9 and back to (0, 5) come to
    // about 20 m, while the direct line is 10 m; 18 tells the two apart.
    EXPECT_GT(a.remainingDistance(), 18.0f);  // known at once, the long way round
    bool crossedWall = false;
    float farthestX = 0.0f;
    for (int i = 0; i < 60 * 12; ++i) {
        engine.frame();
        const glm::vec3 p = a.transform().position();
        farthestX = std::max(farthestX, p.x);
        // The wall is 1 m thick, so checking once a frame misses a crossing only if the agent
        // covers a metre in one frame.
        crossedWall |= std::abs(p.z) < 0.5f && p.x < 9.0f;
    }
    const glm::vec3 end = a.transform().position();
    EXPECT_LT(glm::length(end - glm::vec3(0, 0, 5)), 0.05f);
    EXPECT_FALSE(crossedWall);
    EXPECT_GT(farthestX, 9.0f);
    EXPECT_LT(a.remainingDistance(), 0.05f);
    // Facing the way it last walked: toward -x along the last leg.
    const glm::vec3 forward = a.transform().forward();
    // The last leg goes from just past x = 9 beside the wall to (0, 5), a direction whose x is
    // roughly -0.9.
    EXPECT_LT(forward.x, -0.5f);
}

TEST_F(AgentTest, StopsWhereItStandsWhenSwitchedOffAndRejoinsThere) {
    NavMeshAgent& a = agent({0, 0, -5});
    ASSERT_TRUE(a.SetDestination({12, 0, -5}));
    engine.runFrames(60);
    const glm::vec3 there = a.transform().position();
    // Without this, an agent that never set off would pass the stillness checks below.
    ASSERT_GT(there.x, 1.0f);
    a.setEnabled(false);
    engine.runFrames(60);
    EXPECT_EQ(a.transform().position(), there);
    EXPECT_FALSE(a.isOnNavMesh());

    a.setEnabled(true);
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_FALSE(a.hasPath());
    engine.runFrames(30);
    EXPECT_NEAR(glm::length(a.transform().position() - there), 0.0f, 1e-4f);
    // Rejoining dropped the path, so the same destination has to be given again.
    ASSERT_TRUE(a.SetDestination({12, 0, -5}));
    engine.runFrames(60 * 5);
    EXPECT_LT(glm::length(a.transform().position() - glm::vec3(12, 0, -5)), 0.05f);

    // Switched off with its object.
    ASSERT_TRUE(a.SetDestination({0, 0, -10}));
    engine.runFrames(20);
    const glm::vec3 here = a.transform().position();
    a.gameObject().SetActive(false);
    engine.runFrames(30);
    EXPECT_EQ(a.transform().position(), here);
}

TEST_F(AgentTest, TurningTheObjectFromCodeKeepsItsPace) {
    // A follower that faces its target every frame walks as fast as one that does not.
    NavMeshAgent& turned = agent({-6, 0, -5});
    // The second agent is the yardstick: same start x and same 14 m way, in a lane 3 m aside.
    NavMeshAgent& plain = agent({-6, 0, -8});
    ASSERT_TRUE(turned.SetDestination({8, 0, -5}));
    ASSERT_TRUE(plain.SetDestination({8, 0, -8}));
    for (int i = 0; i < 60; ++i) {
        turned.transform().lookAt({8, 0, -5});
        engine.frame();
    }
    // Rules out both being equally slow: from x = -6, at least 2 m must be covered in 60 frames.
    EXPECT_GT(turned.transform().position().x, -4.0f);
    EXPECT_NEAR(turned.transform().position().x, plain.transform().position().x, 0.05f);
}

TEST_F(AgentTest, StandsStillAtTimeScaleZero) {
    NavMeshAgent& a = agent({0, 0, -5});
    ASSERT_TRUE(a.SetDestination({12, 0, -5}));
    engine.runFrames(30);
    Time::setTimeScale(0.0f);
    const glm::vec3 there = a.transform().position();
    engine.runFrames(120);
    EXPECT_EQ(a.transform().position(), there);
    // Set back before the next frames so the agent can walk again. The check above is an EXPECT,
    // which does not return on failure, so this line is still reached.
    Time::setTimeScale(1.0f);
    engine.runFrames(10);
    EXPECT_GT(a.transform().position().x, there.x);
}

TEST_F(AgentTest, StoppingDistanceIsStoppedIsAndWarp) {
    NavMeshAgent& a = agent({-10, 0, -5});
    a.stoppingDistance = 2.0f;
    ASSERT_TRUE(a.SetDestination({0, 0, -5}));
    engine.runFrames(60 * 5);
    EXPECT_NEAR(a.transform().position().x, -2.0f, 0.05f);
    // The distance is measured to the destination itself, not to the point where the agent halts:
    // it stands at -2 with the goal at 0.
    EXPECT_NEAR(a.remainingDistance(), 2.0f, 0.05f);

    ASSERT_TRUE(a.SetDestination({10, 0, -5}));
    a.isStopped = true;
    const glm::vec3 held = a.transform().position();
    engine.runFrames(30);
    EXPECT_LT(glm::length(a.transform().position() - held), 0.3f);  // brakes, then holds
    a.isStopped = false;
    engine.runFrames(60 * 5);
    // No new destination was given after the stop, so reaching 10 - 2 = 8 shows that isStopped
    // holds the path and does not discard it.
    EXPECT_NEAR(a.transform().position().x, 8.0f, 0.05f);

    ASSERT_TRUE(a.Warp({-8, 3, 8}));
    EXPECT_NEAR(a.transform().position().y, 0.0f, 0.05f);  // put down on the mesh
    EXPECT_FALSE(a.hasPath());
    // Far outside the ground, which ends at 15, so there is no mesh to be put on.
    EXPECT_FALSE(a.Warp({100, 0, 100}));
}

TEST_F(AgentTest, KinematicBodyOnAnAgentComesAlong) {
    NavMeshAgent& a = agent({0, 0, -5});
    a.gameObject().addComponent<BoxCollider>();
    a.gameObject().addComponent<Rigidbody>().setIsKinematic(true);
    ASSERT_TRUE(a.SetDestination({10, 0, -5}));
    engine.runFrames(60 * 4);
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition(a.transform().position(), hit, 1.0f));
    RaycastHit ray;
    // Cast down from 5 m above the agent, the ray meets its box before the ground. Had the body
    // stayed at the start, 10 m back, the ray would hit the ground instead.
    ASSERT_TRUE(Physics::Raycast(a.transform().position() + glm::vec3(0, 5, 0), {0, -1, 0}, ray));
    EXPECT_EQ(ray.collider, a.getComponent<BoxCollider>());
}

}  // namespace
}  // namespace pounce::testing

namespace pounce::testing {
namespace {

// Six agents crossing paths around the wall; every coordinate of every frame's end.
std::vector<float> crossing() {
    Engine engine;
    engine.addSystem(std::make_unique<PhysicsSystem>());
    engine.addSystem(std::make_unique<NavigationSystem>());
    engine.createObject("Ground").addComponent<GroundCollider>().size = {30, 0, 30};
    GameObject& wall = engine.createObject("Wall");
    wall.transform().setPosition({-3, 1.5f, 0});
    wall.addComponent<BoxCollider>().setSize({24, 3, 1});
    engine.createObject("Navigation").addComponent<NavMeshSettings>();
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 6; ++i) {
        GameObject& o = engine.createObject("Enemy");
        // Even agents start at z = -6, odd ones at z = 6, each bound for its own start mirrored
        // through the origin: agent 0 goes from (-5, -6) to (5, 6). All six must use the one gap.
        const float side = i % 2 ? 1.0f : -1.0f;
        o.transform().setPosition({2.0f * static_cast<float>(i) - 5.0f, 0, 6.0f * side});
        agents.push_back(&o.addComponent<NavMeshAgent>());
        agents.back()->SetDestination({5.0f - 2.0f * static_cast<float>(i), 0, -6.0f * side});
    }
    std::vector<float> out;
    for (int f = 0; f < 400; ++f) {
        engine.frame();
        for (NavMeshAgent* a : agents) {
            const glm::vec3 p = a->transform().position();
            out.insert(out.end(), {p.x, p.y, p.z});
        }
    }
    return out;
}

TEST(NavigationDeterminism, SameRunTwiceGivesTheSamePositions) {
    const auto a = crossing();
    const auto b = crossing();
    ASSERT_EQ(a.size(), b.size());
    // Compares bits, not values, so even a difference in the last place fails. The sizes are
    // asserted first because memcmp reads as many bytes from b as a holds.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

// An agent that stands (stopped, arrived, or never sent anywhere) leaves its transform alone,
// so its colliders are not put through the physics again each frame; one that walks moves it.
TEST_F(AgentTest, AStandingAgentDoesNotMoveItsTransform) {
    NavMeshAgent& idle = agent({-8, 0, -8});
    NavMeshAgent& stopped = agent({8, 0, -8});
    NavMeshAgent& arrived = agent({0, 0, -10});
    ASSERT_TRUE(stopped.SetDestination({8, 0, -3}));
    ASSERT_TRUE(arrived.SetDestination({2, 0, -10}));
    engine.runFrames(30);
    stopped.isStopped = true;
    engine.runFrames(240);  // the stopped one slows to a stand, the other arrives
    // Versions are taken once all three have settled. Comparing positions alone would not reveal a
    // transform rewritten with the value it already had.
    const std::uint64_t seen[] = {idle.transform().version(), stopped.transform().version(),
                                  arrived.transform().version()};
    const glm::vec3 at = stopped.transform().position();
    engine.runFrames(60);
    EXPECT_EQ(idle.transform().version(), seen[0]);
    EXPECT_EQ(stopped.transform().version(), seen[1]);
    EXPECT_EQ(arrived.transform().version(), seen[2]);
    EXPECT_EQ(stopped.transform().position(), at);
    stopped.isStopped = false;
    engine.runFrames(2);
    // Released without a new destination, it resumes the way it was stopped on, and two frames
    // suffice to change the version.
    EXPECT_NE(stopped.transform().version(), seen[1]);
}

}  // namespace
}  // namespace pounce::testing
