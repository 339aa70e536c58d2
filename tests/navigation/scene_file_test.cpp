// Physics and navigation components written in a scene file, and the mesh built as it starts.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "navigation/nav_mesh_agent.h"
#include "navigation/nav_mesh_settings.h"
#include "navigation/navigation_system.h"
#include "navigation/register_navigation.h"
#include "physics/box_collider.h"
#include "physics/capsule_collider.h"
#include "physics/physics_system.h"
#include "physics/register_physics.h"
#include "physics/rigidbody.h"
#include "physics/sphere_collider.h"

namespace pounce::testing {
namespace {

// Compiles scene text with a live engine and checks both outcomes: components that carry the
// written values, or an error that names the bad field. The constructor prepares the component
// types and the two systems, and compile() then runs the loader without starting anything. The
// first test goes further and starts the blueprint, reads the components back, queries the mesh
// built from the colliders and lets an agent walk on it. The second stops at the loader, since a
// scene that fails to compile has nothing to start.
class SceneFileTest : public ::testing::Test {
  protected:
    // Types are registered without an engine while the systems go into this one. gtest makes a new
    // fixture for each test, so when both tests share a process the two register functions run
    // twice and have to tolerate that.
    SceneFileTest() {
        registerPhysicsTypes();
        registerNavigationTypes();
        installPhysics(engine);
        installNavigation(engine);
    }
    Loaded<SceneBlueprint> compile(const std::string& json) {
        return engine.scenes().content().compileScene(json, "t.json", "T");
    }
    Engine engine;
};

TEST_F(SceneFileTest, ComponentsLoadWithTheirFieldsAndTheMeshIsReadyAtStart) {
    auto level = compile(R"({"objects": [
        {"name": "Ground", "components": [{"type": "GroundCollider", "size": [30, 0, 30]}]},
        {"name": "Rock", "position": [4, 0, 0], "components": [
            {"type": "BoxCollider", "size": [2, 2, 2], "center": [0, 1, 0]}]},
        {"name": "Coin", "position": [-4, 1, 0], "components": [
            {"type": "SphereCollider", "radius": 0.3, "isTrigger": true}]},
        {"name": "Navigation", "components": [{"type": "NavMeshSettings", "agentRadius": 0.4}]},
        {"name": "Zombie", "position": [0, 0, -6], "components": [
            {"type": "NavMeshAgent", "speed": 2.5, "stoppingDistance": 1.5},
            {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
            {"type": "Rigidbody", "isKinematic": true, "mass": 3}]}]})");
    ASSERT_TRUE(level) << level.error().message;
    engine.scenes().startBlueprint(level.value());
    Scene& scene = *engine.scenes().activeScene();

    auto* rock = scene.find("Rock")->getComponent<BoxCollider>();
    EXPECT_EQ(rock->size(), glm::vec3(2, 2, 2));
    EXPECT_TRUE(scene.find("Coin")->getComponent<SphereCollider>()->isTrigger());
    auto* body = scene.find("Zombie")->getComponent<Rigidbody>();
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(body->mass(), 3.0f);
    EXPECT_EQ(scene.find("Zombie")->getComponent<CapsuleCollider>()->attachedRigidbody(), body);

    // Built as the scene started, before any frame, and with the zombie on it.
    auto* nav = engine.system<NavigationSystem>();
    ASSERT_NE(nav->mesh(), nullptr) << nav->lastError();
    EXPECT_EQ(nav->mesh()->settings().agentRadius, 0.4f);
    auto* agent = scene.find("Zombie")->getComponent<NavMeshAgent>();
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_EQ(agent->speed, 2.5f);
    // The rock is carved out; the zombie's own capsule and the coin are not.
    glm::vec3 on;
    ASSERT_TRUE(nav->mesh()->nearest({4, 0, 0}, {3, 1, 3}, on));
    EXPECT_GT(glm::length(glm::vec2(on.x - 4, on.z)), 1.3f);
    ASSERT_TRUE(nav->mesh()->nearest({0, 0, -6}, {0.2f, 1, 0.2f}, on));
    ASSERT_TRUE(nav->mesh()->nearest({-4, 0, 0}, {0.2f, 1, 0.2f}, on));

    ASSERT_TRUE(agent->SetDestination({0, 0, 6}));
    engine.runFrames(60 * 8);
    EXPECT_NEAR(agent->remainingDistance(), 1.5f, 0.05f);
}

TEST_F(SceneFileTest, BadFieldsAreReportedByTheLoader) {
    const auto bad = compile(R"({"objects": [{"name": "A", "components": [
        {"type": "BoxCollider", "size": "big"}]}]})");
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.error().message.find("BoxCollider.size"), std::string::npos)
        << bad.error().message;
    const auto unknown = compile(R"({"objects": [{"name": "A", "components": [
        {"type": "NavMeshAgent", "sped": 3}]}]})");
    ASSERT_FALSE(unknown);
    EXPECT_NE(unknown.error().message.find("sped"), std::string::npos) << unknown.error().message;
}

// maxAgents sizes Detour's pools up front: a count out of range fails the load, naming the
// field, instead of crashing or taking gigabytes when the scene starts.
TEST_F(SceneFileTest, CrowdSizesOutOfRangeFailTheLoad) {
    for (const char* count : {"0", "-5", "10001", "1000000", "100000000", "536870912"}) {
        const auto bad = compile(std::string(R"({"objects": [{"name": "Navigation", "components": [
            {"type": "NavMeshSettings", "maxAgents": )") +
                                 count + "}]}]}");
        ASSERT_FALSE(bad) << count;
        EXPECT_NE(bad.error().message.find("NavMeshSettings.maxAgents: expected a whole number "
                                           "from 1 to 10000, got " +
                                           std::string(count)),
                  std::string::npos)
            << bad.error().message;
    }
    EXPECT_TRUE(compile(R"({"objects": [{"name": "Navigation", "components": [
        {"type": "NavMeshSettings", "maxAgents": 10000}]}]})"));
}

// What a scene asks of the mesh build past the bounds is a content error that names the object
// and its size, counted like a failed load (so a run ends with exit 2), and nothing is built.
TEST_F(SceneFileTest, AGroundTooLargeForTheMeshIsAContentErrorNamingIt) {
    struct Case {
        const char* ground;
        const char* settings;
        const char* expected;
    };
    const Case cases[] = {
        {"[3000, 0, 3000]", "{}",
         "T.json: Ground: too large for the navigation mesh: 3000 × 3000 m is 12000 × 12000 "
         "cells of 0.25 m"},
        {"[1000000, 0, 1000000]", "{}", "T.json: Ground: too large for the navigation mesh"},
        {"[60, 0, 60]", R"({"cellSize": 0.001})", "60 × 60 m is 60000 × 60000 cells of 0.001 m"},
        {"[60, 0, 60]", R"({"cellSize": 0})", "cannot hold a navigation mesh"},
    };
    for (const Case& c : cases) {
        nlohmann::json settings = nlohmann::json::parse(c.settings);
        settings["type"] = "NavMeshSettings";
        const std::string text = std::string(R"({"objects": [
            {"name": "Ground", "components": [{"type": "GroundCollider", "size": )") +
                                 c.ground + R"(}]},
            {"name": "Navigation", "components": [)" +
                                 settings.dump() + "]}]}";
        auto level = compile(text);
        ASSERT_TRUE(level) << level.error().message;
        const int errorsBefore = engine.scenes().errorCount();
        engine.scenes().startBlueprint(level.value());
        EXPECT_EQ(engine.system<NavigationSystem>()->mesh(), nullptr) << c.ground;
        ASSERT_EQ(engine.scenes().errorCount(), errorsBefore + 1) << c.ground << " " << c.settings;
        EXPECT_NE(engine.scenes().lastError()->message.find(c.expected), std::string::npos)
            << engine.scenes().lastError()->message;
    }
}

// Several solids each small enough spread a grid too large between them: the settings are
// named, with the size of the whole.
TEST_F(SceneFileTest, GeometrySpreadTooFarNamesTheSettings) {
    auto level = compile(R"({"objects": [
        {"name": "West", "position": [-700, 0, -700], "components": [
            {"type": "GroundCollider", "size": [200, 0, 200]}]},
        {"name": "East", "position": [700, 0, 700], "components": [
            {"type": "GroundCollider", "size": [200, 0, 200]}]},
        {"name": "Navigation", "components": [{"type": "NavMeshSettings"}]}]})");
    ASSERT_TRUE(level) << level.error().message;
    engine.scenes().startBlueprint(level.value());
    EXPECT_EQ(engine.system<NavigationSystem>()->mesh(), nullptr);
    ASSERT_TRUE(engine.scenes().lastError());
    EXPECT_NE(engine.scenes().lastError()->message.find(
                  "T.json: Navigation: NavMeshSettings: the navigation mesh spans 1600 × 1600 m"),
              std::string::npos)
        << engine.scenes().lastError()->message;
}

// A script may still set any count (a component's own guard is what it shows): the crowd
// refuses it when the mesh is built again, as a content error, and nothing crashes.
TEST_F(SceneFileTest, ACrowdSizeSetPastTheBoundIsRefusedWhenTheMeshIsBuilt) {
    auto level = compile(R"({"objects": [
        {"name": "Ground", "components": [{"type": "GroundCollider", "size": [20, 0, 20]}]},
        {"name": "Navigation", "components": [{"type": "NavMeshSettings"}]}]})");
    ASSERT_TRUE(level) << level.error().message;
    engine.scenes().startBlueprint(level.value());
    auto* nav = engine.system<NavigationSystem>();
    ASSERT_NE(nav->mesh(), nullptr);
    auto* settings =
        engine.scenes().activeScene()->find("Navigation")->getComponent<NavMeshSettings>();
    settings->maxAgents = 100'000'000;
    EXPECT_FALSE(nav->rebuild());
    ASSERT_TRUE(engine.scenes().lastError());
    EXPECT_NE(engine.scenes().lastError()->message.find(
                  "T.json: Navigation: NavMeshSettings.maxAgents: a crowd of 100000000 agents"),
              std::string::npos)
        << engine.scenes().lastError()->message;
}

}  // namespace
}  // namespace pounce::testing
