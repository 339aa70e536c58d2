// A frame of "Dry" in its first wave as the window shows it at 1280x720: the game step, the
// window's events and UI, the world and the widgets drawn and the picture swapped to the
// display. Without a GPU this is Mesa's software renderer; the frame must stay within 8 ms
// (median) for 60 pictures a second, every model, animation and effect drawn; with 30 animated
// enemies on screen, within 12 ms. Run under a display: xvfb-run -s "-screen 0 1280x720x24",
// with LP_NUM_THREADS=2 for a two-core machine.
#include <cmath>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench_game.h"

#include "engine/assets.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene_manager.h"
#include "game/game_setup.h"
#include "game/level/player_health.h"
#include "kits/enemy_ai/enemy_ai_system.h"
#include "kits/kit_setup.h"
#include "view/view.h"

namespace {

using namespace pounce;

// `extra` more zombies stand in a ring around the hero, in view, walking.
void windowFrame(benchmark::State& state, int extra, bool shadows = true) {
    auto game = bench::newGame();
    Engine& engine = *game;
    engine.scenes().startWith("Dry");
    engine.frame();
    bench::makeHeroTough();
    engine.runFor(12.0);  // the first wave is out and closing in
    if (extra > 0) {
        const Template* zombie = engine.assets().templ("Zombie");
        for (int i = 0; i < extra; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(extra);
            const float r = 4.0f + 3.0f * static_cast<float>(i % 3);
            Object::Instantiate(zombie, glm::vec3(std::cos(a) * r, 0.0f, std::sin(a) * r + 2.0f),
                                glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
        engine.runFor(0.5);
    }

    view::ViewOptions vo;
    vo.speed = 0.0;
    vo.renderEveryFrame = true;
    vo.interactive = false;
    vo.contentDir = POUNCE_CONTENT_DIR;  // the models, the maps' looks and the HUD
    vo.assetDir = POUNCE_ASSET_DIR;      // the textures the fur and the grounds wear, the icons
    vo.shadows = shadows;
    std::string error;
    auto window = view::View::open(engine, vo, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine.runFrames(10);  // fonts, shaders and buffers made
    for (auto _ : state)
        engine.frame();
    state.counters["enemies"] = static_cast<double>(engine.system<EnemyAiSystem>()->liveCount());
    state.counters["shapes"] = static_cast<double>(window->world().shapes.size());
    state.counters["models"] = static_cast<double>(window->world().models.size());
    state.counters["widgets"] = static_cast<double>(window->layout().widgetCount());
    window.reset();
}

void BM_WindowFrameDryFirstWave(benchmark::State& state) {
    windowFrame(state, 0);
}

void BM_WindowFrameThirtyEnemies(benchmark::State& state) {
    windowFrame(state, 30);
}

// The same without the sun's shadows (--no-shadows): what they cost.
void BM_WindowFrameDryFirstWaveNoShadows(benchmark::State& state) {
    windowFrame(state, 0, false);
}

void BM_WindowFrameThirtyEnemiesNoShadows(benchmark::State& state) {
    windowFrame(state, 30, false);
}

// Real time is the figure that counts; the process's CPU time (the renderer's threads included)
// shows the work itself, whatever else the machine is doing.
void windowFrameSettings(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MeasureProcessCPUTime()
        ->MinTime(2.0)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}
BENCHMARK(BM_WindowFrameDryFirstWave)->Apply(windowFrameSettings);
BENCHMARK(BM_WindowFrameThirtyEnemies)->Apply(windowFrameSettings);
BENCHMARK(BM_WindowFrameDryFirstWaveNoShadows)->Apply(windowFrameSettings);
BENCHMARK(BM_WindowFrameThirtyEnemiesNoShadows)->Apply(windowFrameSettings);

}  // namespace
