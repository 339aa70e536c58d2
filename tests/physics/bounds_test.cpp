// What a scene may ask of the physics: colliders and moving bodies past the world's bounds are
// a content error, reported once and naming the first object past the bound, and are kept from
// costing what a pile of them would.
#include "engine/scene_manager.h"
#include "physics/core/physics_world.h"
#include "physics/physics.h"
#include "physics_fixture.h"

namespace pounce::testing {
namespace {

using BoundsTest = PhysicsFixture;

std::string lastError(Engine& engine) {
    const auto& e = engine.scenes().lastError();
    return e ? e->message : std::string();
}

TEST_F(BoundsTest, CollidersPastTheBoundAreLeftOutOfTheWorld) {
    // Spread out on a grid: a pile would cost what the bound is there to stop.
    const std::size_t n = PhysicsSystem::kMaxColliders + 3;
    std::vector<GameObject*> boxes;
    for (std::size_t i = 0; i < n; ++i)
        boxes.push_back(
            &box("Box" + std::to_string(i),
                 {static_cast<float>(i % 100) * 3.0f, 0.5f, static_cast<float>(i / 100) * 3.0f},
                 glm::vec3(1.0f)));
    EXPECT_EQ(engine.scenes().errorCount(), 1);
    EXPECT_NE(lastError(engine).find("Box10000: more than 10000 colliders at once"),
              std::string::npos)
        << lastError(engine);

    auto* in = boxes[PhysicsSystem::kMaxColliders - 1]->getComponent<BoxCollider>();
    auto* out = boxes[PhysicsSystem::kMaxColliders]->getComponent<BoxCollider>();
    EXPECT_NE(physics->bodyOf(*in), phys::NoBody);
    EXPECT_EQ(physics->bodyOf(*out), phys::NoBody);
    // A left-out collider is not hit, moves and changes without reaching the world, and a
    // rigid body added over it does not take it in.
    const glm::vec3 at = out->transform().position();
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(at + glm::vec3(0, 5, 0), {0, -1, 0}, hit, 4.9f));
    out->transform().setPosition(at + glm::vec3(0, 1, 0));
    out->setSize(glm::vec3(2.0f));
    out->gameObject().addComponent<Rigidbody>();
    steps(2);
    EXPECT_EQ(physics->bodyOf(*out), phys::NoBody);
    EXPECT_EQ(engine.scenes().errorCount(), 1);  // said once
}

TEST_F(BoundsTest, MovingBodiesPastTheBoundStandStillWithOneError) {
    ground();
    std::vector<GameObject*> balls;
    for (std::size_t i = 0; i < phys::PhysicsWorld::kMaxDynamicBodies + 2; ++i)
        balls.push_back(&ball("Ball" + std::to_string(i), {static_cast<float>(i % 50) * 2.0f, 3.0f,
                                                           static_cast<float>(i / 50) * 2.0f}));
    EXPECT_EQ(engine.scenes().errorCount(), 1);
    EXPECT_NE(lastError(engine).find(
                  "Ball2048: Rigidbody: more than 2048 moving rigid bodies at once; this one and "
                  "any after it stay where they are"),
              std::string::npos)
        << lastError(engine);
    steps(10);
    EXPECT_LT(balls.front()->transform().position().y, 3.0f);
    EXPECT_EQ(balls.back()->transform().position().y, 3.0f);
}

// Overlapping colliders pair without end; past the pair bound the physics says so once.
TEST_F(BoundsTest, APileInOneSpotIsAContentErrorOnce) {
    for (int i = 0; i < 200; ++i)
        ball("Ball" + std::to_string(i), {0, 2, 0});
    EXPECT_EQ(engine.scenes().errorCount(), 0);
    steps(3);
    EXPECT_EQ(engine.scenes().errorCount(), 1);
    EXPECT_NE(lastError(engine).find("more than 8192 pairs of colliders overlap at once (200 "
                                     "colliders, 200 of them on rigid bodies)"),
              std::string::npos)
        << lastError(engine);
}

}  // namespace
}  // namespace pounce::testing
