// The limits the other benchmarks are held to, measured on the same machine in the same run:
// what the hardware and the libraries cost before any of our code runs.
//
// - a contiguous loop over small structs (the cheapest per-object update there is);
// - virtual calls through a vector of heap objects (what a component update is, at best);
// - one raw SQLite commit of one changed row in WAL mode, back to back (the floor of a Save);
// - writing a 4 KB file to a temporary name, fsync and rename (the floor of a durable write).
//
// The commit and the file write time every call and report percentiles as counters (p50_us,
// p999_us), like the store's Save benchmarks.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kObjects = 10000;

struct Spin {
    float angle = 0.0f;
    float speed = 1.0f;
};

// Per element, as BM_FrameOfUpdates reports per update.
void BM_LimitContiguousLoop(benchmark::State& state) {
    std::vector<Spin> spins(kObjects);
    for (auto _ : state) {
        for (Spin& s : spins)
            s.angle += s.speed;
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_update"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kObjects,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LimitContiguousLoop)->Unit(benchmark::kMicrosecond);

struct Updatable {
    virtual ~Updatable() = default;
    virtual void update() = 0;
};

struct Spinner final : Updatable {
    float angle = 0.0f;
    float speed = 1.0f;
    void update() override { angle += speed; }
};

struct Idler final : Updatable {
    int calls = 0;
    void update() override { ++calls; }
};

void BM_LimitVirtualCalls(benchmark::State& state) {
    // Allocated one by one, as components are, with a second type among them so the call
    // cannot be devirtualised.
    std::vector<std::unique_ptr<Updatable>> objects;
    objects.reserve(kObjects);
    for (int i = 0; i < kObjects; ++i) {
        if (i % 64 == 63) {
            objects.push_back(std::make_unique<Idler>());
        } else {
            objects.push_back(std::make_unique<Spinner>());
        }
    }
    for (auto _ : state) {
        for (auto& o : objects)
            o->update();
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_update"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kObjects,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LimitVirtualCalls)->Unit(benchmark::kMicrosecond);

struct TempDir {
    std::string path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "limits_bench_XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

void reportPercentiles(benchmark::State& state, std::vector<double>& samples) {
    std::sort(samples.begin(), samples.end());
    auto pct = [&](double p) {
        auto i = static_cast<std::size_t>(p * static_cast<double>(samples.size() - 1) + 0.5);
        return samples[std::min(i, samples.size() - 1)];
    };
    state.counters["p50_us"] = pct(0.50);
    state.counters["p99_us"] = pct(0.99);
    state.counters["p999_us"] = pct(0.999);
    state.counters["max_us"] = samples.back();
}

void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
}

// The store's own table, a few hundred rows, and one row changed per commit with the statements
// the store uses: the same journal and sync settings, SQLite's own checkpoints. What a Save
// costs beyond this is the store's.
void BM_LimitSqliteCommit(benchmark::State& state) {
    TempDir dir;
    sqlite3* db = nullptr;
    if (sqlite3_open((dir.path + "/raw.db").c_str(), &db) != SQLITE_OK) std::abort();
    exec(db,
         "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)"
         " WITHOUT ROWID");
    exec(db, "BEGIN");
    for (int n = 0; n < 300; ++n)
        exec(db, ("INSERT INTO prefs VALUES('player.stat.int." + std::to_string(n) + "', 1, " +
                  std::to_string(n) + ")")
                     .c_str());
    exec(db, "COMMIT");
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* update = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_prepare_v3(db, "BEGIN IMMEDIATE", -1, SQLITE_PREPARE_PERSISTENT, &begin, nullptr);
    sqlite3_prepare_v3(db,
                       "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) ON CONFLICT(key) "
                       "DO UPDATE SET kind = excluded.kind, value = excluded.value",
                       -1, SQLITE_PREPARE_PERSISTENT, &update, nullptr);
    sqlite3_prepare_v3(db, "COMMIT", -1, SQLITE_PREPARE_PERSISTENT, &commit, nullptr);
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(state.max_iterations));
    int n = 0;
    int v = 0;
    for (auto _ : state) {
        const std::string key = "player.stat.int." + std::to_string(n);
        n = (n + 1) % 300;
        const auto t0 = std::chrono::steady_clock::now();
        sqlite3_step(begin);
        sqlite3_reset(begin);
        sqlite3_bind_text(update, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(update, 2, 1);
        sqlite3_bind_int(update, 3, ++v);
        sqlite3_step(update);
        sqlite3_reset(update);
        if (sqlite3_step(commit) != SQLITE_DONE) std::abort();
        sqlite3_reset(commit);
        const auto t1 = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1e6);
    }
    sqlite3_finalize(begin);
    sqlite3_finalize(update);
    sqlite3_finalize(commit);
    sqlite3_close(db);
    reportPercentiles(state, samples);
}
BENCHMARK(BM_LimitSqliteCommit)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_LimitWriteFsyncRename(benchmark::State& state) {
    TempDir dir;
    const std::string temp = dir.path + "/file.tmp";
    const std::string final = dir.path + "/file";
    const std::string block(4096, 'x');
    std::vector<double> samples;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, block.data(), block.size()) != 4096 || ::fsync(fd) != 0)
            std::abort();
        ::close(fd);
        if (std::rename(temp.c_str(), final.c_str()) != 0) std::abort();
        const auto t1 = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1e6);
    }
    reportPercentiles(state, samples);
}
BENCHMARK(BM_LimitWriteFsyncRename)
    ->UseManualTime()
    ->Iterations(500)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
