// A frame of "Dry" in its first wave as the window shows it at 1280x720: the game step, the
// window's events and UI, the world and the widgets drawn and the picture swapped to the
// display. Without a GPU this is Mesa's software renderer; the frame must stay within 8 ms
// (median) for 60 pictures a second. Run under a display: xvfb-run -s "-screen 0 1280x720x24".
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench_game.h"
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

void BM_WindowFrameDryFirstWave(benchmark::State& state) {
    auto game = bench::newGame();
    Engine& engine = *game;
    engine.scenes().startWith("Dry");
    engine.frame();
    bench::makeHeroTough();
    engine.runFor(12.0);  // the first wave is out and closing in

    view::ViewOptions vo;
    vo.speed = 0.0;
    vo.renderEveryFrame = true;
    vo.interactive = false;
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
    state.counters["widgets"] = static_cast<double>(window->layout().widgetCount());
    window.reset();
}
// Real time is the figure that counts; the process's CPU time (the renderer's threads included)
// shows the work itself, whatever else the machine is doing.
BENCHMARK(BM_WindowFrameDryFirstWave)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->MinTime(2.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
