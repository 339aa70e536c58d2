// Reads the JSON of the benchmark programs run by scripts/bench and prints one table: each goal's
// figure with its limit beside it and their ratio, then every benchmark's own figures.
//
//     bench_table RESULTS.json...
//
// Limits are either fixed (a frame budget) or measured in the same run by bench/limits_bench
// (what the machine and the libraries cost before our code), so a loaded or slower machine moves
// figure and limit together. Frame and load figures are main-thread CPU time; the swap into a
// level and the store's Saves are wall time, where waiting is part of the cost.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Each kept benchmark entry under its full name. main fills this before any lookup, because find
// returns pointers into it and the goal rows read it as they are built.
std::map<std::string, json> results;

// Takes the unit names Google Benchmark writes: 2 us becomes 2000. Any other unit, "ns" among
// them, passes through unchanged.
double toNs(double v, const std::string& unit) {
    if (unit == "us") return v * 1e3;
    if (unit == "ms") return v * 1e6;
    if (unit == "s") return v * 1e9;
    return v;
}

// By its full name, or by the name it was registered under (without "/min_time:2.000" and
// the like).
const json* find(const std::string& name) {
    // The exact name goes first, so a full name with its suffixes is never answered by a longer
    // one.
    if (auto it = results.find(name); it != results.end()) return &it->second;
    // The added slash makes the match end at a whole part of the name:
    // "BM_RayAmongStillColliders/100" cannot pick up ".../1000". If several entries fit, the first
    // in the map's sorted order is taken.
    for (const auto& [full, r] : results)
        if (full.rfind(name + "/", 0) == 0) return &r;
    return nullptr;
}

// Google Benchmark writes a benchmark's own counters as plain keys of its entry, beside the times,
// so one lookup by key is enough. A missing benchmark and a missing counter both give an empty
// value, which later prints as not measured.
std::optional<double> counter(const std::string& name, const std::string& key) {
    const json* r = find(name);
    if (!r || !r->contains(key)) return std::nullopt;
    return (*r)[key].get<double>();
}

std::optional<double> cpuMs(const std::string& name) {
    const json* r = find(name);
    if (!r) return std::nullopt;
    // Going through nanoseconds lets benchmarks reported in different units share one column: 250
    // us is 250,000 ns, which is 0.25 ms.
    return toNs((*r)["cpu_time"].get<double>(), (*r)["time_unit"]) / 1e6;
}

// For benchmarks that time themselves (the names ending in /manual_time) real_time holds the time
// they reported, so this is the figure to use for them.
std::optional<double> realMs(const std::string& name) {
    const json* r = find(name);
    if (!r) return std::nullopt;
    return toNs((*r)["real_time"].get<double>(), (*r)["time_unit"]) / 1e6;
}

// One goal to print. The rows in main are filled by position, so reordering these fields would
// silently shift values between columns of the same type.
struct Row {
    std::string goal;
    std::optional<double> figure;
    std::string unit;
    std::optional<double> limit;
    std::string limitText;  // what the limit is
    // Turning the ratio over keeps "smaller is better" for both kinds of goal: 4000 x against a
    // limit of 3000 x gives 0.75, which meets a bound of 1.0.
    bool atLeast = false;   // the figure must reach the limit (ratio = limit / figure)
    // Zero means there is no verdict: the row is shown for reference.
    double bound = 1.0;     // the ratio may be at most this
};

// Gives fewer decimals as the value grows, so that figures from nanoseconds to thousands fit the
// same column: 0.5 prints as 0.500, 12.345 with two decimals and 1500 with none.
std::string number(double v) {
    const double a = std::abs(v);
    // Three fixed decimals would show 0.00025 as 0.000, so tiny values keep three significant
    // digits instead. Zero itself is left to the last line.
    if (a > 0 && a < 0.001) return fmt::format("{:.3g}", v);
    if (a >= 1000) return fmt::format("{:.0f}", v);
    if (a >= 100) return fmt::format("{:.1f}", v);
    if (a >= 10) return fmt::format("{:.2f}", v);
    return fmt::format("{:.3f}", v);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_table RESULTS.json...\n");
        return 2;
    }
    // The names in the order they were first read, for the second table; the map alone would list
    // them alphabetically.
    std::vector<std::string> order;
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i]);
        json doc;
        // A file that cannot be opened ends up here too, since parsing an empty stream throws. One
        // unreadable file stops the whole table.
        try {
            in >> doc;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bench_table: %s: %s\n", argv[i], e.what());
            return 2;
        }
        for (const json& b : doc["benchmarks"]) {
            // A benchmark that repeats itself reports its median as its figure.
            if (b.value("run_type", "iteration") != "iteration" &&
                b.value("aggregate_name", "") != "median")
                continue;
            const std::string name = b["name"];
            // A name seen again, in the same file or a later one, keeps its first place in the
            // order but takes the newest entry's figures.
            if (!results.count(name)) order.push_back(name);
            results[name] = b;
        }
    }

    // These build the full registered names, iteration suffix included, so that find matches them
    // exactly.
    const auto horde = [](int n) { return fmt::format("BM_EnemyHorde/{}/iterations:600", n); };
    const auto spread = [](int n) {
        return fmt::format("BM_EnemyHordeSpread/{}/iterations:600", n);
    };
    const auto bare = [](int n) { return fmt::format("BM_BareCrowd/{}/iterations:600", n); };
    std::optional<double> perEnemyGrowth, perEnemyGrowthSpread, bareGrowth;
    // Growth is the cost per enemy at 4,000 over the cost per enemy at 1,000. With 0.5 ms and 2.4
    // ms it is (2.4 / 4) / 0.5 = 1.2, where 1.0 would be linear. If either run is missing the
    // value stays empty.
    if (auto a = cpuMs(horde(1000)), b = cpuMs(horde(4000)); a && b) perEnemyGrowth = (*b / 4) / *a;
    // The bare crowd grows faster than linearly in the fixed arena (density: each agent has
    // more neighbours); ours is held to the library's growth, not to a straight line.
    if (auto a = cpuMs(bare(1000)), b = cpuMs(bare(4000)); a && b) bareGrowth = (*b / 4) / *a;
    if (auto a = cpuMs(spread(1000)), b = cpuMs(spread(4000)); a && b)
        perEnemyGrowthSpread = (*b / 4) / *a;
    const std::string save = "BM_SaveOneChange/iterations:20000/manual_time";
    const std::string commit = "BM_LimitSqliteCommit/iterations:20000/manual_time";
    const std::string dry = "BM_LoadDryFromMenuKept/iterations:30/manual_time";

    // Hands an empty value on, so a benchmark that did not run still shows as not measured after
    // the conversion.
    const auto usOf = [](std::optional<double> ms) -> std::optional<double> {
        if (ms) return *ms * 1e3;
        return std::nullopt;
    };
    // Per-item rates come out in seconds per item.
    const auto nsPerUpdate = [](const std::string& name) -> std::optional<double> {
        if (auto v = counter(name, "ns_per_update")) return *v * 1e9;
        return std::nullopt;
    };
    // Game seconds played per wall second of a run that took `ms`.
    const auto timesRealTime = [](std::optional<double> playedS,
                                  std::optional<double> ms) -> std::optional<double> {
        // 90 s of play in 30 ms gives 90 / 0.03 = 3000. A time of zero gives an empty value rather
        // than a division by zero.
        if (playedS && ms && *ms > 0) return *playedS / (*ms / 1e3);
        return std::nullopt;
    };
    // Every cell is looked up while this list is built, so it must come after all the files are
    // read. When the limit is itself a benchmark, both sides need to be in the results for the row
    // to get a ratio.
    const std::vector<Row> rows = {
        {"component update vs virtual call", nsPerUpdate("BM_FrameOfUpdates/10000"), "ns",
         nsPerUpdate("BM_LimitVirtualCalls"), "virtual calls", false, 1.3},
        {"component update vs contiguous loop", nsPerUpdate("BM_FrameOfUpdates/10000"), "ns",
         nsPerUpdate("BM_LimitContiguousLoop"), "contiguous loop", false, 0},
        {"autoplay --levels 3", counter("BM_AutoplayThreeLevels", "x_real_time"), "x real time",
         3000.0, "3000 x", true, 1.0},
        {"a replayed busy minute vs played live", counter("BM_ReplayBusyMinute", "x_real_time"),
         "x real time", counter("BM_PlayBusyMinuteLive", "x_real_time"), "the same minute live",
         true, 1.5},
        {"a replayed busy minute vs autoplay", counter("BM_ReplayBusyMinute", "x_real_time"),
         "x real time", counter("BM_AutoplayThreeLevels", "x_real_time"), "autoplay's x real time",
         true, 0},
        {"activating \"Dry\" (swap to first frame)", realMs(dry), "ms", 1.0, "1 ms", false, 1.0},
        {"loading \"Dry\" from the menu (main thread)", counter(dry, "load_ms"), "ms", 3.0, "3 ms",
         false, 1.0},
        {"1,000 enemies, one frame", cpuMs(horde(1000)), "ms", 1.0, "1 ms", false, 1.0},
        {"4,000 enemies, one frame", cpuMs(horde(4000)), "ms", 4.0, "4 ms", false, 1.0},
        {"1,000 enemies vs a bare Detour crowd", cpuMs(horde(1000)), "ms", cpuMs(bare(1000)),
         "bare crowd, same agents", false, 1.2},
        {"4,000 enemies vs a bare Detour crowd", cpuMs(horde(4000)), "ms", cpuMs(bare(4000)),
         "bare crowd, same agents", false, 1.2},
        {"per enemy, 4,000 vs 1,000, vs the bare crowd's", perEnemyGrowth, "x", bareGrowth,
         "the bare crowd's growth", false, 1.1},
        {"4,000 enemies 6 m apart, one frame", cpuMs(spread(4000)), "ms", 4.0, "4 ms", false, 0},
        {"per enemy, 4,000 vs 1,000, 6 m apart", perEnemyGrowthSpread, "x", 1.0, "linear", false,
         0},
        {"4,000 enemies 6 m apart vs a bare Detour crowd", cpuMs(spread(4000)), "ms",
         cpuMs(fmt::format("BM_BareCrowdSpread/{}/iterations:600", 4000)),
         "bare crowd, same agents", false, 0},
        {"a ray among 4,000 still colliders vs among 100", cpuMs("BM_RayAmongStillColliders/4000"),
         "ms", cpuMs("BM_RayAmongStillColliders/100"), "the same ray among 100", false, 2.0},
        {"10,000 objects with references, from text", cpuMs("BM_LoadLinkedSceneFromText"), "ms",
         15.0, "15 ms", false, 1.0},
        {"10,000 objects to blueprint vs streaming parse", cpuMs("BM_CompileLinkedSceneFromText"),
         "ms", cpuMs("BM_LimitStreamingParseLinkedScene"), "parse alone", false, 3.0},
        {"10,000 objects to blueprint vs tape parse", cpuMs("BM_CompileLinkedSceneFromText"), "ms",
         cpuMs("BM_LimitTapeParseLinkedScene"), "tape parse alone", false, 0},
        {"10,000 objects built from a blueprint", cpuMs("BM_BuildLinkedScene"), "ms", 15.0, "15 ms",
         false, 0},
        // Process starts as medians: one that waited for a core is not the command's cost.
        {"pounce --version vs a bare start (medians)", counter("BM_StartVersion", "median_ms"),
         "ms", counter("BM_StartVersion", "bare_median_ms"), "bare start, in turns", false, 2.0},
        {"play --levels 1, process vs in process (medians)",
         counter("BM_PlayOneLevelProcess", "median_ms"), "ms",
         counter("BM_PlayOneLevelInProcess", "median_ms"), "the same run in process", false, 1.5},
        {"autoplay --levels 3 as a process (median)",
         timesRealTime(counter("BM_PlayThreeLevelsInProcess", "played_s"),
                       counter("BM_PlayThreeLevelsProcess", "median_ms")),
         "x real time", 2800.0, "2800 x", true, 1.0},
        {"play --levels 3, process vs in process (medians)",
         counter("BM_PlayThreeLevelsProcess", "median_ms"), "ms",
         counter("BM_PlayThreeLevelsInProcess", "median_ms"), "the same run in process", false, 0},
        {"a run of one frame as a process (fixed cost)",
         counter("BM_PlayOneFrameProcess", "median_ms"), "ms",
         counter("BM_StartBareProcess", "median_ms"), "bare process start", false, 0},
        {"a window frame of \"Dry\" (median)", realMs("BM_WindowFrameDryFirstWave"), "ms", 8.0,
         "8 ms", false, 0},
        {"the window's sound: 32 sources followed, a frame",
         usOf(realMs("BM_Follow32PlayingSources/32/min_time:1.000")), "us", 500.0, "0.5 ms", false,
         1.0},
        {"one rocket blast over 100 colliders", usOf(cpuMs("BM_RocketBlast/100")), "us", 100.0,
         "100 us", false, 1.0},
        {"Save after one change, median", counter(save, "p50_us"), "us", counter(commit, "p50_us"),
         "raw SQLite commit", false, 1.5},
        {"Save after one change, p99.9", counter(save, "p999_us"), "us", counter(commit, "p999_us"),
         "raw SQLite commit", false, 3.0},
        {"Save vs write + fsync + rename, median", counter(save, "p50_us"), "us",
         counter("BM_LimitWriteFsyncRename/iterations:500/manual_time", "p50_us"),
         "4 KB write, fsync, rename", false, 0},
    };

    // Counts goals missed and goals without figures together, for the closing line.
    int failed = 0;
    std::printf("%-44s %14s %-12s %14s  %-26s %8s  %s\n", "goal", "figure", "", "limit", "",
                "ratio", "bound");
    for (const Row& r : rows) {
        // A row without a figure or a limit counts as failed even when it is there for reference,
        // so a benchmark that was renamed or left out shows up in the total.
        if (!r.figure || !r.limit) {
            std::printf("%-44s %14s\n", r.goal.c_str(), "(not measured)");
            ++failed;
            continue;
        }
        // Either way round, a lower ratio is better. A replay at 2000 x against 3000 x live gives
        // 1.5.
        const double ratio = r.atLeast ? *r.limit / *r.figure : *r.figure / *r.limit;
        std::string verdict = "(for reference)";
        if (r.bound > 0) {
            // The bound itself still passes. The comparison uses the full ratio while the table
            // prints two decimals, so 1.304 against a bound of 1.3 shows as 1.30 and is still
            // MISSED.
            const bool ok = ratio <= r.bound;
            if (!ok) ++failed;
            verdict = fmt::format("<= {} {}", number(r.bound), ok ? "ok" : "MISSED");
        }
        std::printf("%-44s %14s %-12s %14s  %-26s %8.2f  %s\n", r.goal.c_str(),
                    number(*r.figure).c_str(), r.unit.c_str(), number(*r.limit).c_str(),
                    r.limitText.c_str(), ratio, verdict.c_str());
    }

    std::printf("\n%-64s %12s %12s %10s  %s\n", "benchmark", "time", "CPU", "iterations",
                "counters");
    for (const std::string& name : order) {
        const json& b = results[name];
        // This table shows both times in the benchmark's own unit, unconverted, unlike the goals
        // above.
        const std::string unit = b["time_unit"];
        std::string counters;
        for (const auto& [key, value] : b.items()) {
            // Google Benchmark's standard fields. Counters have no marker of their own in the
            // JSON, so whatever numeric key is not listed here is printed as one; a new standard
            // number would appear among the counters until it is added.
            static const std::vector<std::string> own = {
                "name",           "run_name",         "run_type",
                "repetitions",    "repetition_index", "threads",
                "iterations",     "real_time",        "cpu_time",
                "time_unit",      "family_index",     "per_family_instance_index",
                "aggregate_name", "aggregate_unit",   "complexity_n",
                "error_occurred", "error_message"};
            if (std::find(own.begin(), own.end(), key) != own.end() || !value.is_number()) continue;
            counters += fmt::format("{}={} ", key, number(value.get<double>()));
        }
        // A benchmark that stopped with an error keeps its line, with the message in place of its
        // counters.
        if (b.value("error_occurred", false)) counters = "ERROR " + b.value("error_message", "");
        // A number of 9, a space and a unit of 2 make up the 12 columns of each time heading.
        std::printf("%-64s %9s %-2s %9s %-2s %10lld  %s\n", name.c_str(),
                    number(b["real_time"].get<double>()).c_str(), unit.c_str(),
                    number(b["cpu_time"].get<double>()).c_str(), unit.c_str(),
                    b["iterations"].get<long long>(), counters.c_str());
    }
    // Missed goals are told in words only: the exit status stays 0, while bad usage or an
    // unreadable file gives 2. A script that must stop on a missed goal has to read this line.
    std::printf("\n%d goal%s missed or not measured\n", failed, failed == 1 ? "" : "s");
    return 0;
}
