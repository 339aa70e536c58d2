// The main job as a user runs it: `pounce play --levels 3` on a fresh in-memory store, the
// autoplay driver walking the menus and fighting three levels, with its narration. `x_real_time`
// is seconds of play (frames x frame time) per second of the process's CPU time, start-up
// included (on a machine busy with other work, wall time says more about the machine);
// `x_real_time_wall` per second of wall time.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <sstream>

#include "autoplay_run.h"

namespace {

using namespace pounce;

double processSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_AutoplayThreeLevels(benchmark::State& state) {
    double played = 0.0;
    double wall = 0.0;
    double cpu = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = processSeconds();
        auto session = bench::playAutoplay(state, 3);
        if (!session) return;
        const TimeState& t = session->engine().time();
        played += static_cast<double>(t.frameCount) * t.frameTime;
        session.reset();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += processSeconds() - cpuStart;
    }
    state.counters["x_real_time"] = played / cpu;
    state.counters["x_real_time_wall"] = played / wall;
    state.counters["played_s"] = played / static_cast<double>(state.iterations());
}
// The figures of record are medians of three runs: one run swings with what else the machine is
// doing.
BENCHMARK(BM_AutoplayThreeLevels)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
