// The physics fixed step of a level: statics, a hero, enemies, and piles of awake bodies.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "physics/box_collider.h"
#include "physics/capsule_collider.h"
#include "physics/character_controller.h"
#include "physics/ground_collider.h"
#include "physics/physics.h"
#include "physics/physics_system.h"
#include "physics/rigidbody.h"
#include "physics/sphere_collider.h"
#ifdef POUNCE_BENCH_AGENTS
#include "navigation/nav_mesh_agent.h"
#include "navigation/nav_mesh_settings.h"
#include "navigation/navigation_system.h"
#endif

namespace {

using namespace pounce;

// A 60 x 60 m level: ground and 40 boxes of assorted sizes and turns, laid out by formula.
void buildLevel(Engine& engine) {
    engine.createObject("Ground").addComponent<GroundCollider>().size = {60, 0, 60};
    for (int i = 0; i < 40; ++i) {
        GameObject& o = engine.createObject("Obstacle" + std::to_string(i));
        const float x =
            -24.5f + static_cast<float>(i % 8) * 7.0f + static_cast<float>((i * 37) % 5) * 0.4f;
        const float z =
            -22.0f + static_cast<float>(i / 8) * 11.0f + static_cast<float>((i * 53) % 7) * 0.3f;
        const float h = 1.0f + static_cast<float>(i % 4) * 0.7f;
        o.transform().setPosition({x, h * 0.5f, z});
        o.transform().setRotation(
            glm::angleAxis(glm::radians(static_cast<float>((i * 23) % 90)), glm::vec3(0, 1, 0)));
        o.addComponent<BoxCollider>().setSize(
            {1.5f + static_cast<float>(i % 3), h, 1.2f + static_cast<float>(i % 2)});
    }
}

struct Level {
    Engine engine;
    PhysicsSystem* physics = nullptr;
    CharacterController* hero = nullptr;
    std::vector<GameObject*> enemies;

    explicit Level(bool agents) {
        engine.addSystem(std::make_unique<PhysicsSystem>());
        physics = engine.system<PhysicsSystem>();
#ifdef POUNCE_BENCH_AGENTS
        if (agents) engine.addSystem(std::make_unique<NavigationSystem>());
#endif
        buildLevel(engine);
        GameObject& h = engine.createObject("Hero");
        h.transform().setPosition({0, 0, -27});
        hero = &h.addComponent<CharacterController>();
        hero->setCenter({0, 1, 0});
        for (int i = 0; i < 8; ++i) {
            GameObject& e = engine.createObject("Enemy" + std::to_string(i));
            e.transform().setPosition({-21.0f + 6.0f * static_cast<float>(i), 0, 27});
            auto& c = e.addComponent<CapsuleCollider>();
            c.setCenter({0, 1, 0});
            e.addComponent<Rigidbody>().setIsKinematic(true);
            enemies.push_back(&e);
        }
#ifdef POUNCE_BENCH_AGENTS
        if (agents) {
            engine.createObject("Navigation").addComponent<NavMeshSettings>();
            for (GameObject* e : enemies)
                e->addComponent<NavMeshAgent>();
        }
#else
        (void)agents;
#endif
    }

    // Each enemy walks a circle of its own, `t` seconds along it.
    void walkEnemies(float t) {
        for (std::size_t i = 0; i < enemies.size(); ++i) {
            const float a = t + static_cast<float>(i);
            enemies[i]->transform().setPosition(
                {-21.0f + 6.0f * static_cast<float>(i) + 2.0f * std::sin(a), 0,
                 27.0f - 2.0f * std::cos(a)});
        }
    }
};

// One fixed step of the level: the hero walks, the enemies move, the world steps.
void BM_LevelFixedStep(benchmark::State& state) {
    Level level(false);
    int tick = 0;
    for (auto _ : state) {
        const float t = static_cast<float>(tick++) * 0.02f;
        level.hero->Move({0.08f * std::sin(t * 0.3f), -0.1f, 0.08f * std::cos(t * 0.2f)});
        level.walkEnemies(t);
        level.physics->fixedStep(0.02);
    }
}
BENCHMARK(BM_LevelFixedStep)->Unit(benchmark::kMicrosecond);

#ifdef POUNCE_BENCH_AGENTS
// The same step with the enemies walked by their agents toward the hero and back; the agents'
// own update is left out of the timing.
void BM_LevelFixedStepWithAgents(benchmark::State& state) {
    Level level(true);
    auto* nav = level.engine.system<NavigationSystem>();
    int tick = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (tick % 500 == 0)
            for (GameObject* e : level.enemies)
                e->getComponent<NavMeshAgent>()->SetDestination(tick % 1000 ? glm::vec3(0, 0, 27)
                                                                            : glm::vec3(0, 0, -27));
        nav->frameUpdate(0.02);
        state.ResumeTiming();
        const float t = static_cast<float>(tick++) * 0.02f;
        level.hero->Move({0.08f * std::sin(t * 0.3f), -0.1f, 0.08f * std::cos(t * 0.2f)});
        level.physics->fixedStep(0.02);
    }
}
BENCHMARK(BM_LevelFixedStepWithAgents)->Unit(benchmark::kMicrosecond);

// Whole frames of that level (fixed steps, agents, everything the engine does in a frame).
void BM_LevelFrameWithAgents(benchmark::State& state) {
    Level level(true);
    int frame = 0;
    for (auto _ : state) {
        // Unlike the fixed-step benchmark, setting the destinations is timed here, but it happens
        // in only one frame out of 600: frame 0 toward z = -27, frame 600 back to 27.
        if (frame % 600 == 0)
            for (GameObject* e : level.enemies)
                e->getComponent<NavMeshAgent>()->SetDestination(
                    frame % 1200 ? glm::vec3(0, 0, 27) : glm::vec3(0, 0, -27));
        ++frame;
        level.hero->Move({0.05f * std::sin(static_cast<float>(frame) * 0.01f), -0.1f, 0.0f});
        level.engine.frame();
    }
}
BENCHMARK(BM_LevelFrameWithAgents)->Unit(benchmark::kMicrosecond);
#endif

// The level plus 500 dynamic bodies dropped onto it, stepped while they fall and pile up.
void BM_AwakeBodiesStep(benchmark::State& state) {
    Level level(false);
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 500; ++i) {
        GameObject& o = level.engine.createObject("Body" + std::to_string(i));
        const int col = i % 100;
        o.transform().setPosition(
            {-20.0f + static_cast<float>(col % 10) * 4.0f + 0.1f * static_cast<float>(i / 100),
             3.0f + 1.2f * static_cast<float>(i / 100),
             -20.0f + static_cast<float>(col / 10) * 4.0f});
        if (i % 2) {
            o.addComponent<BoxCollider>().setSize(glm::vec3(0.8f));
        } else {
            o.addComponent<SphereCollider>().setRadius(0.4f);
        }
        bodies.push_back(&o.addComponent<Rigidbody>());
    }
    double awake = 0.0;
    for (auto _ : state) {
        level.physics->fixedStep(0.02);
        state.PauseTiming();
        for (Rigidbody* rb : bodies)
            awake += rb->IsSleeping() ? 0.0 : 1.0;
        state.ResumeTiming();
    }
    state.counters["awake"] = awake / static_cast<double>(state.iterations());
}
// Two seconds of falling and landing: every body stays awake throughout.
BENCHMARK(BM_AwakeBodiesStep)->Unit(benchmark::kMillisecond)->Iterations(100);

// The same bodies once they have settled: sleeping bodies cost next to nothing.
void BM_SettledBodiesStep(benchmark::State& state) {
    Level level(false);
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 500; ++i) {
        GameObject& o = level.engine.createObject("Body" + std::to_string(i));
        o.transform().setPosition({-20.0f + static_cast<float>(i % 25) * 1.7f, 0.4f,
                                   -20.0f + static_cast<float>(i / 25) * 1.9f});
        o.addComponent<BoxCollider>().setSize(glm::vec3(0.8f));
        bodies.push_back(&o.addComponent<Rigidbody>());
    }
    for (int i = 0; i < 300; ++i)
        level.physics->fixedStep(0.02);
    for (auto _ : state)
        level.physics->fixedStep(0.02);
    int sleeping = 0;
    for (Rigidbody* rb : bodies)
        sleeping += rb->IsSleeping();
    state.counters["sleeping"] = sleeping;
}
BENCHMARK(BM_SettledBodiesStep)->Unit(benchmark::kMicrosecond);

// The fighter's line of fire in the level: from the hero toward each enemy, which shapes may
// the shot meet first? The enemies step along each time, so every look has a sync before it,
// as in a fight. The broadphase walk and the shapes' spans, without the library's cast.
void BM_LineOfFireInLevel(benchmark::State& state) {
    Level level(false);
    std::vector<Collider*> mayBeFirst;
    int tick = 0;
    long long candidates = 0;
    for (auto _ : state) {
        const float t = static_cast<float>(tick++) * 0.02f;
        level.walkEnemies(t);
        const glm::vec3 from = level.hero->transform().position() + glm::vec3(0, 1, 0);
        for (GameObject* enemy : level.enemies) {
            bool surelyMeets = false;
            const glm::vec3 to = enemy->transform().position() + glm::vec3(0, 1, 0);
            Physics::MayMeetFirst(from, to - from, mayBeFirst, surelyMeets, 80.0f);
            candidates += static_cast<long long>(mayBeFirst.size());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(level.enemies.size()));
    state.counters["candidates"] =
        static_cast<double>(candidates) /
        static_cast<double>(state.iterations() * static_cast<long long>(level.enemies.size()));
}
BENCHMARK(BM_LineOfFireInLevel)->Unit(benchmark::kMicrosecond);

// A 20 m ray into a field of still colliders while one crate moves: a query syncs only what
// changed, so the ray costs about the same among 4,000 colliders as among 100 (the
// broadphase tree is a little deeper), where a check of every collider first grew with them.
void BM_RayAmongStillColliders(benchmark::State& state) {
    Engine engine;
    engine.addSystem(std::make_unique<PhysicsSystem>());
    const int n = static_cast<int>(state.range(0));
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    for (int i = 0; i < n; ++i) {
        GameObject& o = engine.createObject("Still" + std::to_string(i));
        o.transform().setPosition({static_cast<float>(i % side) * 3.0f, 0.5f,
                                   10.0f + static_cast<float>(i / side) * 3.0f});
        o.addComponent<BoxCollider>().setSize(glm::vec3(1.0f));
    }
    GameObject& crate = engine.createObject("Crate");
    crate.addComponent<BoxCollider>();
    int tick = 0;
    int hits = 0;
    for (auto _ : state) {
        const float t = static_cast<float>(tick++) * 0.01f;
        crate.transform().setPosition({std::sin(t), 0.5f, 2.0f});
        RaycastHit hit;
        hits += Physics::Raycast({0.5f + std::sin(t * 0.7f), 0.5f, 0.0f}, {0, 0, 1}, hit, 20.0f);
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_RayAmongStillColliders)->Arg(100)->Arg(4000)->Unit(benchmark::kMicrosecond);

}  // namespace
