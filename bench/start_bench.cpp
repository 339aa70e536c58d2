// What starting the command costs, against the bare process start beside it: `pounce --version`
// (the dynamic linker and the static set-up of every run), a run of one frame (the fixed cost of
// a run), and `pounce play --levels 1` as a process against the same work done in this process
// (start-up and exit are the difference), and the same for three levels.
// Wall time: a start is mostly the kernel's and the dynamic linker's work, not this process's.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "autoplay_run.h"

extern char** environ;

namespace {

using namespace pounce;

// Runs the program to its end with its output thrown away; false when it did not exit 0.
bool runToEnd(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Wall milliseconds since `from`.
double msSince(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from)
        .count();
}

// The benchmark's figures are means; on a shared machine a start now and then waits for a core,
// so each of these also keeps the median of its iterations as a counter, which the bench table
// compares.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void runEach(benchmark::State& state, const std::vector<std::string>& args) {
    std::vector<double> ms;
    for (auto _ : state) {
        const auto from = std::chrono::steady_clock::now();
        if (!runToEnd(args)) {
            state.SkipWithError((args[0] + " did not exit 0").c_str());
            return;
        }
        ms.push_back(msSince(from));
    }
    state.counters["median_ms"] = median(ms);
}

void BM_StartBareProcess(benchmark::State& state) {
    runEach(state, {POUNCE_BARE_START});
}
BENCHMARK(BM_StartBareProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// `pounce --version` and the bare start in turns, so that whatever else the machine is doing
// falls on both alike; the time is the command's, the bare start's median a counter beside it.
void BM_StartVersion(benchmark::State& state) {
    const std::vector<std::string> version = {POUNCE_BINARY, "--version"};
    std::vector<double> ms, bare;
    for (auto _ : state) {
        const auto from = std::chrono::steady_clock::now();
        const bool bareRan = runToEnd({POUNCE_BARE_START});
        bare.push_back(msSince(from));
        const auto versionFrom = std::chrono::steady_clock::now();
        if (!bareRan || !runToEnd(version)) {
            state.SkipWithError("a start did not exit 0");
            return;
        }
        ms.push_back(msSince(versionFrom));
        state.SetIterationTime(ms.back() / 1000.0);
    }
    state.counters["median_ms"] = median(ms);
    state.counters["bare_median_ms"] = median(bare);
}
BENCHMARK(BM_StartVersion)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);

void BM_PlayOneLevelProcess(benchmark::State& state) {
    runEach(state, {POUNCE_BINARY, "play", "--prefs", ":memory:", "--levels", "1", "--seed", "7",
                    "--content", POUNCE_CONTENT_DIR});
}
BENCHMARK(BM_PlayOneLevelProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// A run of one frame as a process: what every run of a sweep pays before and after its game
// (the process, the types registered, the content indexed, the first scene, the end).
void BM_PlayOneFrameProcess(benchmark::State& state) {
    std::string script =
        (std::filesystem::temp_directory_path() / "pounce_one_frame_XXXXXX.pounce").string();
    const int fd = mkstemps(script.data(), 7);
    if (fd < 0 || write(fd, "frames 1\n", 9) != 9) {
        state.SkipWithError("cannot write the one-frame script");
        if (fd >= 0) close(fd);
        return;
    }
    close(fd);
    runEach(state, {POUNCE_BINARY, "play", "--prefs", ":memory:", "--content", POUNCE_CONTENT_DIR,
                    "--script", script});
    unlink(script.c_str());
}
BENCHMARK(BM_PlayOneFrameProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// The same run as the process above, inside this one: the session, the narration (written to a
// string instead of a pipe) and the autoplay driver, and the session's end. The game time it
// played is a counter, for the process's times real time.
void playInProcess(benchmark::State& state, int levels, std::uint64_t seed) {
    std::vector<double> ms;
    double played = 0;
    for (auto _ : state) {
        const auto from = std::chrono::steady_clock::now();
        auto session = bench::playAutoplay(state, levels, seed);
        if (!session) return;
        const TimeState& t = session->engine().time();
        played = static_cast<double>(t.frameCount) * t.frameTime;
        session.reset();
        ms.push_back(msSince(from));
    }
    state.counters["median_ms"] = median(ms);
    state.counters["played_s"] = played;
}

void BM_PlayOneLevelInProcess(benchmark::State& state) {
    playInProcess(state, 1, 7);
}
BENCHMARK(BM_PlayOneLevelInProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Three levels, as the autoplay benchmark plays them, as a process and in this one: what a
// process adds to a longer run (the start, the first touch of code and memory, the end).
void BM_PlayThreeLevelsProcess(benchmark::State& state) {
    runEach(state, {POUNCE_BINARY, "play", "--prefs", ":memory:", "--levels", "3", "--seed", "1",
                    "--content", POUNCE_CONTENT_DIR});
}
BENCHMARK(BM_PlayThreeLevelsProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_PlayThreeLevelsInProcess(benchmark::State& state) {
    playInProcess(state, 3, 1);
}
BENCHMARK(BM_PlayThreeLevelsInProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
