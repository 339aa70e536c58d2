// The hero's guns in "Dry": a frame of the first wave (eight enemies round the hero) with the
// trigger held on the enemy in front of it, at a gun's interval between shots (0: a shot every
// frame, 100 ms an assault rifle's, 350 ms the starting pistol's), the same frame with the
// trigger left alone, and one shot on its own (the ray, the damage to an enemy, the sound, the
// impact mark from the pool). Limits: 20 us a frame, 5 us a shot.
#include <memory>

#include <benchmark/benchmark.h>
#include <glm/gtc/quaternion.hpp>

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
#include "kits/shooter/shooter_player.h"
#include "kits/shooter/weapon.h"
#include "kits/shooter/weapon_effects.h"
#include "kits/shooter/weapon_holder.h"
#include "kits/virtual_input/virtual_input.h"

namespace {

using namespace pounce;

using bench::kUndying;
using bench::newGame;

GameObject& hero() {
    return *Object::FindWithTag("Player");
}

// Nobody falls and nothing runs dry, so every measured frame is a frame of the same fight.
void makeEveryoneTough(Engine& engine) {
    if (auto* health = hero().getComponent<game::PlayerHealth>()) health->CurrentHealth = kUndying;
    if (auto* player = hero().getComponent<ShooterPlayer>())
        player->hitPoints = static_cast<float>(kUndying);
    for (EnemyAI* e : engine.system<EnemyAiSystem>()->enemies())
        e->health = kUndying;
}

Weapon& pistol() {
    return *hero().getComponentInChildren<WeaponHolder>(true)->current();
}

// "Dry" with its first wave out: the spawner's six and two more, all of them at the hero, and
// one of them standing in its line of fire.
std::unique_ptr<Engine> dryUnderFire(float fireInterval = 0.0f) {
    auto engine = newGame();
    engine->scenes().startWith("Dry");
    engine->frame();
    makeEveryoneTough(*engine);
    engine->runFor(15.5);
    const Template* zombie = engine->assets().templ("Zombie");
    for (const char* point : {"SpawnPoints/P6", "SpawnPoints/P7"}) {
        const Transform& at = engine->scenes().activeScene()->find(point)->transform();
        Object::Instantiate(zombie, at.position(), at.rotation());
    }
    engine->runFrames(2);
    makeEveryoneTough(*engine);
    engine->runFor(5.0);  // they reach the hero
    Weapon& gun = pistol();
    gun.fireInterval = fireInterval;
    gun.magazine = kUndying;
    // Face the nearest enemy so that the shots land.
    const glm::vec3 at = hero().transform().position();
    EnemyAI* nearest = nullptr;
    for (EnemyAI* e : engine->system<EnemyAiSystem>()->enemies())
        if (!nearest || glm::length(e->transform().position() - at) <
                            glm::length(nearest->transform().position() - at))
            nearest = e;
    if (nearest) hero().transform().lookAt(nearest->transform().position());
    return engine;
}

void BM_DryFrameFiring(benchmark::State& state) {
    auto engine = dryUnderFire(static_cast<float>(state.range(0)) / 1000.0f);
    auto* input = engine->system<VirtualInputSystem>();
    input->setButton("Fire1", true);
    engine->frame();
    const int before = pistol().shotsFired();
    const int hitsBefore = pistol().hits();
    for (auto _ : state)
        engine->frame();
    const double frames = static_cast<double>(state.iterations());
    state.counters["enemies"] = static_cast<double>(engine->system<EnemyAiSystem>()->liveCount());
    state.counters["shots_per_frame"] = (pistol().shotsFired() - before) / frames;
    state.counters["hits_per_frame"] = (pistol().hits() - hitsBefore) / frames;
}
BENCHMARK(BM_DryFrameFiring)->Arg(0)->Arg(100)->Arg(350)->Unit(benchmark::kMicrosecond);

// The same fight with the trigger left alone: what the frame costs without the shots.
void BM_DryFrameHolding(benchmark::State& state) {
    auto engine = dryUnderFire();
    for (auto _ : state)
        engine->frame();
    state.counters["enemies"] = static_cast<double>(engine->system<EnemyAiSystem>()->liveCount());
}
BENCHMARK(BM_DryFrameHolding)->Unit(benchmark::kMicrosecond);

void BM_GunShot(benchmark::State& state) {
    auto engine = dryUnderFire();
    auto* holder = hero().getComponentInChildren<WeaponHolder>(true);
    Weapon& gun = pistol();
    const ShotRay aim = holder->aim();
    const int hitsBefore = gun.hits();
    for (auto _ : state)
        benchmark::DoNotOptimize(gun.Fire(aim));
    state.counters["hit_ratio"] =
        static_cast<double>(gun.hits() - hitsBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GunShot)->Unit(benchmark::kMicrosecond);

}  // namespace
