// Frames of the hero's other controls and the cameras, in their yards: the third-person hero
// running (a mover sweep and a ray a frame) and sliding on the ramp, the walker running, and
// every camera of the camera yard placing itself while the target turns.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench_game.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "game/game_setup.h"
#include "kits/kit_setup.h"
#include "kits/virtual_input/virtual_input.h"

namespace {

using namespace pounce;

std::unique_ptr<Engine> yard(const std::string& name) {
    auto engine = bench::newGame();
    engine->scenes().startWith(name);
    engine->runFrames(10);
    return engine;
}

VirtualInputSystem& stick(Engine& e) {
    return *e.system<VirtualInputSystem>();
}

void BM_MotorYardRunning(benchmark::State& state) {
    auto engine = yard("Motor Yard");
    stick(*engine).setAxis("Vertical", 1.0f);
    stick(*engine).setAxis("Horizontal", 1.0f);
    GameObject* hero = engine->scenes().activeScene()->find("Hero");
    std::int64_t n = 0;
    for (auto _ : state) {
        // Back to the start now and then, so every frame runs on flat ground.
        if (++n % 120 == 0) hero->transform().setPosition({0, 0, 0});
        engine->frame();
    }
}
BENCHMARK(BM_MotorYardRunning)->Unit(benchmark::kMicrosecond);

void BM_MotorYardSliding(benchmark::State& state) {
    auto engine = yard("Motor Yard");
    GameObject* hero = engine->scenes().activeScene()->find("Hero");
    std::int64_t n = 0;
    for (auto _ : state) {
        if (n++ % 60 == 0) hero->transform().setPosition({16.6f, 3.0f, 0.0f});  // onto the ramp
        engine->frame();
    }
}
BENCHMARK(BM_MotorYardSliding)->Unit(benchmark::kMicrosecond);

void BM_WalkerYardRunning(benchmark::State& state) {
    auto engine = yard("Walker Yard");
    stick(*engine).setAxis("Vertical", 1.0f);
    stick(*engine).setAxis("Horizontal", 0.5f);
    stick(*engine).setButton("Fire1", true);
    for (auto _ : state)
        engine->frame();
}
BENCHMARK(BM_WalkerYardRunning)->Unit(benchmark::kMicrosecond);

void BM_CameraYardTurning(benchmark::State& state) {
    auto engine = yard("Camera Yard");
    stick(*engine).setAxis("Mouse X", 1.0f);
    engine->input().setAxis("Mouse X", 1.0f);
    for (auto _ : state)
        engine->frame();
}
BENCHMARK(BM_CameraYardTurning)->Unit(benchmark::kMicrosecond);

}  // namespace
