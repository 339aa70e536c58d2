// Benchmarks of the preference store on a real file in a temporary folder, holding a few hundred
// keys. Targets: a read <= 50 ns, a write <= 100 ns, Save with nothing changed <= 100 ns, Save
// after one change with median <= 100 us and 99.9th percentile <= 1 ms on the calling thread;
// opening a store of that size once a run is reported for the record.
//
// The Save-after-one-change benchmarks time every Save themselves and report percentiles as
// counters (p50_us, p99_us, p999_us, max_us); the benchmark's own time column is their mean.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/preference_store.h"

namespace {

namespace fs = std::filesystem;
using pounce::PreferenceStore;

constexpr int kKeysPerKind = 100;  // 300 keys in the store

struct TempStore {
    std::string dir;
    std::string path;
    std::unique_ptr<PreferenceStore> store;
    std::vector<std::string> intKeys, floatKeys, stringKeys;

    TempStore() {
        std::string pattern = (fs::temp_directory_path() / "prefs_bench_XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        path = dir + "/prefs.db";
        store = PreferenceStore::open(
            path, [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
        for (int n = 0; n < kKeysPerKind; ++n) {
            intKeys.push_back("player.stat.int." + std::to_string(n));
            floatKeys.push_back("settings.float." + std::to_string(n));
            stringKeys.push_back("profile.text." + std::to_string(n));
            store->SetInt(intKeys.back(), n);
            store->SetFloat(floatKeys.back(), static_cast<float>(n) * 0.25f);
            store->SetString(stringKeys.back(), "value " + std::to_string(n));
        }
        store->Save();
    }
    ~TempStore() {
        store.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void BM_GetInt(benchmark::State& state) {
    TempStore t;
    std::size_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.store->GetInt(t.intKeys[n], -1));
        if (++n == t.intKeys.size()) n = 0;
    }
}
BENCHMARK(BM_GetInt);

void BM_GetFloat(benchmark::State& state) {
    TempStore t;
    std::size_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.store->GetFloat(t.floatKeys[n], -1.0f));
        if (++n == t.floatKeys.size()) n = 0;
    }
}
BENCHMARK(BM_GetFloat);

void BM_GetStringShort(benchmark::State& state) {
    TempStore t;
    std::size_t n = 0;
    for (auto _ : state) {
        std::string s = t.store->GetString(t.stringKeys[n]);  // short: no allocation (SSO)
        benchmark::DoNotOptimize(s.data());
        if (++n == t.stringKeys.size()) n = 0;
    }
}
BENCHMARK(BM_GetStringShort);

void BM_HasKeyMissing(benchmark::State& state) {
    TempStore t;
    for (auto _ : state)
        benchmark::DoNotOptimize(t.store->HasKey("no.such.key.in.store"));
}
BENCHMARK(BM_HasKeyMissing);

void BM_SetInt(benchmark::State& state) {
    TempStore t;
    std::size_t n = 0;
    int v = 1000;
    for (auto _ : state) {
        t.store->SetInt(t.intKeys[n], ++v);  // a new value every time: a real change
        if (++n == t.intKeys.size()) n = 0;
    }
}
BENCHMARK(BM_SetInt);

void BM_SetFloat(benchmark::State& state) {
    TempStore t;
    std::size_t n = 0;
    float v = 0.0f;
    for (auto _ : state) {
        t.store->SetFloat(t.floatKeys[n], v += 1.0f);
        if (++n == t.floatKeys.size()) n = 0;
    }
}
BENCHMARK(BM_SetFloat);

void BM_SetStringShort(benchmark::State& state) {
    TempStore t;
    std::size_t n = 0;
    const char* values[] = {"alpha", "beta"};
    int flip = 0;
    for (auto _ : state) {
        t.store->SetString(t.stringKeys[n], values[flip]);
        if (++n == t.stringKeys.size()) {
            n = 0;
            flip ^= 1;
        }
    }
}
BENCHMARK(BM_SetStringShort);

void BM_SaveNothingChanged(benchmark::State& state) {
    TempStore t;
    for (auto _ : state)
        t.store->Save();
}
BENCHMARK(BM_SaveNothingChanged);

// One changed key, then Save; every Save timed on its own. `pauseUs` is idle time between
// Saves (not timed), as between the frames of a game: with it the background checkpoints
// complete and the WAL starts over; without it they run concurrently with nearly every Save.
void saveOneChange(benchmark::State& state, int pauseUs) {
    TempStore t;
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(state.max_iterations));
    std::size_t n = 0;
    int v = 0;
    for (auto _ : state) {
        t.store->SetInt(t.intKeys[n], ++v);
        if (++n == t.intKeys.size()) n = 0;
        auto t0 = std::chrono::steady_clock::now();
        t.store->Save();
        auto t1 = std::chrono::steady_clock::now();
        double seconds = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1e6);
        if (pauseUs > 0) std::this_thread::sleep_for(std::chrono::microseconds(pauseUs));
    }
    std::sort(samples.begin(), samples.end());
    auto pct = [&](double p) {
        auto i = static_cast<std::size_t>(p * static_cast<double>(samples.size() - 1) + 0.5);
        return samples[std::min(i, samples.size() - 1)];
    };
    state.counters["p50_us"] = pct(0.50);
    state.counters["p90_us"] = pct(0.90);
    state.counters["p99_us"] = pct(0.99);
    state.counters["p999_us"] = pct(0.999);
    state.counters["max_us"] = samples.back();
    std::error_code ec;
    state.counters["wal_MiB"] =
        static_cast<double>(fs::file_size(t.path + "-wal", ec)) / (1024.0 * 1024.0);
}

void BM_SaveOneChange(benchmark::State& state) {
    saveOneChange(state, 0);
}
BENCHMARK(BM_SaveOneChange)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_SaveOneChangePaced(benchmark::State& state) {
    saveOneChange(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_SaveOneChangePaced)
    ->Arg(1000)
    ->UseManualTime()
    ->Iterations(5000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveOneChangePaced)
    ->Arg(8000)
    ->UseManualTime()
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

// Opening an existing store of 300 keys: the read-only look at the file (header, size, the full
// integrity check, the schema, every row) and the write connection with its trial transaction.
// Paid once a run, before the first scene.
void BM_OpenExistingStore(benchmark::State& state) {
    TempStore t;
    t.store.reset();
    for (auto _ : state) {
        auto p = PreferenceStore::open(
            t.path, [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
        benchmark::DoNotOptimize(p->GetInt(t.intKeys[7]));
    }
}
BENCHMARK(BM_OpenExistingStore)->Unit(benchmark::kMicrosecond);

}  // namespace
