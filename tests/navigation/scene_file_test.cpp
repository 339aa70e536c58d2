// Physics and navigation components written in a scene file, and the mesh built as it starts.
#include <gtest/gtest.h>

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
    // The message is read only when the check fails, which is when there is an error to read.
    ASSERT_TRUE(level) << level.error->message;
    engine.scenes().startBlueprint(level.value);
    Scene& scene = *engine.scenes().activeScene();

    auto* rock = scene.find("Rock")->getComponent<BoxCollider>();
    EXPECT_EQ(rock->size, glm::vec3(2, 2, 2));
    EXPECT_TRUE(scene.find("Coin")->getComponent<SphereCollider>()->isTrigger);
    auto* body = scene.find("Zombie")->getComponent<Rigidbody>();
    EXPECT_TRUE(body->isKinematic);
    EXPECT_EQ(body->mass, 3.0f);
    // The capsule is listed before the rigid body in the scene text, so the link must not depend
    // on the order of components.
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
    // The rock reaches 1 from its centre and the agent radius adds 0.4, so the closest walkable
    // point is about 1.4 away; 1.3 leaves room for the mesh's rounding.
    EXPECT_GT(glm::length(glm::vec2(on.x - 4, on.z)), 1.3f);
    // The search reaches just 0.2 sideways. Had the capsule been carved out, the hole would reach
    // 0.4 + 0.4 = 0.8 and nothing would be found.
    ASSERT_TRUE(nav->mesh()->nearest({0, 0, -6}, {0.2f, 1, 0.2f}, on));
    ASSERT_TRUE(nav->mesh()->nearest({-4, 0, 0}, {0.2f, 1, 0.2f}, on));

    ASSERT_TRUE(agent->SetDestination({0, 0, 6}));
    // The way is 12 long and the agent stops 1.5 short, so it walks 10.5, which takes 4.2 seconds
    // at speed 2.5. At 60 frames a second this runs for 8.
    engine.runFrames(60 * 8);
    EXPECT_NEAR(agent->remainingDistance(), 1.5f, 0.05f);
}

TEST_F(SceneFileTest, BadFieldsAreReportedByTheLoader) {
    const auto bad = compile(R"({"objects": [{"name": "A", "components": [
        {"type": "BoxCollider", "size": "big"}]}]})");
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.error->message.find("BoxCollider.size"), std::string::npos) << bad.error->message;
    // A misspelt field has to fail the load; if it were skipped, the agent would quietly keep its
    // default speed.
    const auto unknown = compile(R"({"objects": [{"name": "A", "components": [
        {"type": "NavMeshAgent", "sped": 3}]}]})");
    ASSERT_FALSE(unknown);
    EXPECT_NE(unknown.error->message.find("sped"), std::string::npos) << unknown.error->message;
}

}  // namespace
}  // namespace pounce::testing
