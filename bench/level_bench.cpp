// Frames of a level: the first wave of "Dry" (the hero, eight enemies, the HUD), and a stress
// arena with hundreds to a thousand live enemies hunting the hero. Physics and navigation run
// in every frame, as in the game.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <DetourCrowd.h>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "bench_game.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "game/game_setup.h"
#include "game/level/level_spawner.h"
#include "game/level/player_health.h"
#include "kits/enemy_ai/enemy_ai.h"
#include "kits/enemy_ai/enemy_ai_system.h"
#include "kits/kit_setup.h"
#include "navigation/core/nav_mesh.h"
#include "navigation/nav_mesh_agent.h"
#include "navigation/navigation_system.h"

namespace {

using namespace pounce;

using bench::makeHeroTough;
using bench::newGame;

std::size_t liveEnemies(Engine& engine) {
    return engine.system<EnemyAiSystem>()->liveCount();
}

// Enemies walking on the navigation mesh (the others would fall back to straight lines).
double onMesh(Engine& engine) {
    double count = 0;
    for (EnemyAI* e : engine.system<EnemyAiSystem>()->enemies())
        if (auto* agent = e->getComponent<NavMeshAgent>(); agent && agent->isOnNavMesh()) ++count;
    return count;
}

// "Dry" once its first wave is out: six enemies from the spawner and the two of the wave that
// the fourth kill would open, around a hero that stands its ground.
void BM_DryFirstWave(benchmark::State& state) {
    auto engine = newGame();
    engine->scenes().startWith("Dry");
    engine->frame();
    makeHeroTough();
    engine->runFor(15.5);
    const Template* zombie = engine->assets().templ("Zombie");
    for (const char* point : {"SpawnPoints/P6", "SpawnPoints/P7"}) {
        const Transform& at = engine->scenes().activeScene()->find(point)->transform();
        Object::Instantiate(zombie, at.position(), at.rotation());
    }
    engine->runFor(5.0);  // they reach the hero
    for (auto _ : state)
        engine->frame();
    state.counters["enemies"] = static_cast<double>(liveEnemies(*engine));
    state.counters["on_mesh"] = onMesh(*engine);
}
BENCHMARK(BM_DryFirstWave)->Unit(benchmark::kMicrosecond);

// "Dry" opened up to a 220-unit arena whose mesh takes every agent.
std::shared_ptr<const SceneBlueprint> arena(Engine& engine, float size = 220.0f,
                                            float cellSize = 0.25f) {
    std::ifstream in(std::string(POUNCE_CONTENT_DIR) + "/scenes/Dry.json");
    std::stringstream text;
    text << in.rdbuf();
    auto doc = nlohmann::json::parse(text.str());
    auto& objects = doc["objects"];
    for (auto it = objects.begin(); it != objects.end();) {
        // value(), not []: entries that include a part have no name, and [] would add one.
        const std::string name = it->value("name", "");
        if (name == "Obstacles") {
            it = objects.erase(it);
            continue;
        }
        if (name == "Ground") {
            for (auto& c : (*it)["components"]) {
                if (c["type"] == "GroundCollider") c["size"] = {size, 0, size};
                if (c["type"] == "NavMeshSettings") {
                    c["maxAgents"] = 4100;
                    c["cellSize"] = cellSize;
                }
            }
        }
        ++it;
    }
    auto loaded = engine.scenes().content().compileScene(doc.dump(), "arena", "Arena");
    if (!loaded) std::fprintf(stderr, "arena: %s\n", loaded.error().message.c_str());
    return loaded.value();
}

// N enemies on a grid around the hero, all hunting it. `spacing` 0: the 220-unit arena, the
// grid closing up past about 1,000 enemies (6 m apart at most, 3 m at 4,000), so the horde gets
// denser as it grows. Otherwise the arena grows with the horde and the enemies start that far
// apart whatever their number: the same crowd, more of it. Null when the arena does not compile.
std::unique_ptr<Engine> hordeOf(int n, float spacing) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n) + 9.0)));
    auto engine = newGame();
    // A wider arena's mesh is built on coarser cells: the frames are what is measured.
    auto blueprint = spacing > 0 ? arena(*engine, static_cast<float>(side) * spacing + 20.0f, 0.5f)
                                 : arena(*engine);
    if (!blueprint) return nullptr;
    if (spacing <= 0) spacing = std::min(6.0f, 200.0f / static_cast<float>(side));
    engine->scenes().startBlueprint(blueprint);
    engine->frame();
    makeHeroTough();
    game::Level1::SpawnCount = 0;  // the horde alone
    const Template* zombie = engine->assets().templ("Zombie");
    int placed = 0;
    for (int i = 0; i < side && placed < n; ++i) {
        for (int j = 0; j < side && placed < n; ++j) {
            const float x = (static_cast<float>(i) - (side - 1) * 0.5f) * spacing;
            const float z = (static_cast<float>(j) - (side - 1) * 0.5f) * spacing;
            if (std::abs(x) < 4.0f && std::abs(z) < 4.0f) continue;  // clear of the hero
            Object::Instantiate(zombie, {x, 0.0f, z}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            ++placed;
        }
    }
    return engine;
}

// The horde's frames, reported per frame.
void horde(benchmark::State& state, float spacing) {
    const int n = static_cast<int>(state.range(0));
    auto engine = hordeOf(n, spacing);
    if (!engine) {
        state.SkipWithError("the arena does not compile");
        return;
    }
    engine->runFrames(30);  // first paths found
    for (auto _ : state)
        engine->frame();
    state.SetComplexityN(n);
    state.counters["enemies"] = static_cast<double>(liveEnemies(*engine));
    state.counters["on_mesh"] = onMesh(*engine);
}

// What the horde's frame costs in Detour alone: a crowd of the library's own, on the mesh the
// horde's level built, holding the same agents where they stand after the horde's first 30
// frames, with the settings our crowd gives its walking agents, all sent to the hero and
// updated by the same frame step. No game, no physics: the limit our frame is held to.
void bareCrowd(benchmark::State& state, float spacing) {
    const int n = static_cast<int>(state.range(0));
    auto engine = hordeOf(n, spacing);
    if (!engine) {
        state.SkipWithError("the arena does not compile");
        return;
    }
    engine->runFrames(30);
    const nav::NavMesh* mesh = engine->system<NavigationSystem>()->mesh();
    GameObject* hero = engine->system<EnemyAiSystem>()->player();
    if (!mesh || !hero) {
        state.SkipWithError("no mesh or no hero");
        return;
    }
    struct Free {
        void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
    };
    std::unique_ptr<dtCrowd, Free> crowd(dtAllocCrowd());
    const float maxRadius = std::max(mesh->settings().agentRadius * 2.0f, 2.0f);
    if (!crowd->init(4100, maxRadius, &mesh->detour())) {
        state.SkipWithError("Detour cannot hold the crowd");
        return;
    }
    dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 2;
    crowd->setObstacleAvoidanceParams(0, &avoid);
    glm::vec3 goal;
    unsigned goalRef = 0;
    if (!mesh->nearest(hero->transform().position(), mesh->searchExtents() * 2.0f, goal,
                       &goalRef)) {
        state.SkipWithError("the hero is off the mesh");
        return;
    }
    for (EnemyAI* e : engine->system<EnemyAiSystem>()->enemies()) {
        const auto* agent = e->getComponent<NavMeshAgent>();
        if (!agent || !agent->isOnNavMesh()) continue;
        dtCrowdAgentParams p{};
        p.radius = agent->radius;
        p.height = agent->height;
        p.maxAcceleration = agent->acceleration;
        p.maxSpeed = agent->speed;
        p.collisionQueryRange = agent->radius * 12.0f;
        p.pathOptimizationRange = agent->radius * 30.0f;
        p.separationWeight = 2.0f;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE |
                        DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
        const glm::vec3 at = agent->transform().position() - glm::vec3(0, agent->baseOffset, 0);
        const int slot = crowd->addAgent(&at.x, &p);
        if (slot >= 0) crowd->requestMoveTarget(slot, goalRef, &goal.x);
    }
    for (int i = 0; i < 30; ++i)
        crowd->update(1.0f / 60.0f, nullptr);  // first paths found, as the horde's were
    for (auto _ : state)
        crowd->update(1.0f / 60.0f, nullptr);
    state.SetComplexityN(n);
    int active = 0;
    for (int i = 0; i < crowd->getAgentCount(); ++i)
        active += crowd->getAgent(i)->active ? 1 : 0;
    state.counters["agents"] = active;
}

// Every crowd row runs the same 600 frames three times, in milliseconds.
void crowdFrames(benchmark::internal::Benchmark* b) {
    b->Iterations(600)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}

void BM_EnemyHorde(benchmark::State& state) {
    horde(state, 0.0f);
}
BENCHMARK(BM_EnemyHorde)
    ->Arg(125)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Apply(crowdFrames)
    ->Complexity(benchmark::oN);

void BM_EnemyHordeSpread(benchmark::State& state) {
    horde(state, 6.0f);
}
BENCHMARK(BM_EnemyHordeSpread)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Apply(crowdFrames)
    ->Complexity(benchmark::oN);

void BM_BareCrowd(benchmark::State& state) {
    bareCrowd(state, 0.0f);
}
BENCHMARK(BM_BareCrowd)->Arg(1000)->Arg(4000)->Apply(crowdFrames);

void BM_BareCrowdSpread(benchmark::State& state) {
    bareCrowd(state, 6.0f);
}
BENCHMARK(BM_BareCrowdSpread)->Arg(1000)->Arg(4000)->Apply(crowdFrames);

}  // namespace
