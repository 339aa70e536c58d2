// What a sweep spends on each run beside the game itself: starting and reaping the child
// process, reading its summary into a record and appending it, and the run's share of the
// statistics and summary.csv at the end. Limit: 5 ms per run in all (the three added up).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>

#include "autoplay.h"
#include "narration.h"
#include "session.h"
#include "sweep/plan.h"
#include "sweep/process_pool.h"
#include "sweep/record.h"
#include "sweep/stats.h"

namespace {

using namespace pounce;
using namespace pounce::app::sweep;

// The summary of a real run of ten levels, as the child writes it.
const std::string& tenLevelSummary() {
    static const std::string text = [] {
        app::SessionOptions o;
        o.contentDir = POUNCE_CONTENT_DIR;
        o.prefsPath = ":memory:";
        std::string error;
        auto session = app::Session::start(o, error);
        std::ostringstream out;
        app::RunTally tally;
        app::narrate(session->engine(), out, tally);
        const int code = app::autoplay(*session, 10, out, tally);
        return app::summaryJson(session->engine(), tally, code, 10, "").dump(2);
    }();
    return text;
}

// A child that does nothing: what remains is the sweep's start, wait and reap.
void BM_SweepStartAndReapAChild(benchmark::State& state) {
    PoolCallbacks cb;
    cb.launch = [](std::size_t) { return ChildLaunch{{"/bin/true"}, "", "", 60}; };
    cb.done = [&state](std::size_t, const ChildEnd& e) {
        if (e.exitCode != 0) state.SkipWithError("/bin/true failed");
    };
    for (auto _ : state)
        runChildren(1, 1, cb);
}
BENCHMARK(BM_SweepStartAndReapAChild)->Unit(benchmark::kMicrosecond)->UseRealTime();

// From the summary's text to a record appended to runs.jsonl, and back as the end reads it.
void BM_SweepRecordARun(benchmark::State& state) {
    const std::string& text = tenLevelSummary();
    const std::string path =
        (std::filesystem::temp_directory_path() / "sweep_bench_runs.jsonl").string();
    std::filesystem::remove(path);
    RecordLog log;
    if (auto opened = log.open(path); !opened) {
        state.SkipWithError(opened.error().c_str());
        return;
    }
    for (auto _ : state) {
        RunRecord r;
        r.exit = 0;
        r.seed = 1;
        r.groupLabel = "base";
        if (auto read = readSummary(nlohmann::json::parse(text), r); !read)
            state.SkipWithError(read.error().c_str());
        log.append(r);
        benchmark::DoNotOptimize(recordFromJson(nlohmann::json::parse(recordJson(r).dump())));
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_SweepRecordARun)->Unit(benchmark::kMicrosecond);

// The statistics and summary.csv of 1,000 runs in two groups (items: runs).
void BM_SweepStatisticsPerRun(benchmark::State& state) {
    Plan plan;
    plan.firstSeed = 1;
    plan.lastSeed = 500;
    plan.axes = {{"weaponPannel.NeedScore[4]", {"120", "600"}}};
    const auto groups = groupsOf(plan);
    std::vector<RunRecord> records;
    for (std::size_t i = 0; i < runCount(plan); ++i) {
        const PlannedRun run = runAt(plan, i);
        RunRecord r;
        r.group = run.group;
        r.groupLabel = groups[static_cast<std::size_t>(run.group)].label;
        r.seed = run.seed;
        r.exit = 0;
        (void)readSummary(nlohmann::json::parse(tenLevelSummary()), r);
        records.push_back(r);
    }
    for (auto _ : state) {
        std::ostringstream csv;
        writeSummaryCsv(computeStats(plan, records), csv);
        benchmark::DoNotOptimize(csv.str());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * records.size()));
}
BENCHMARK(BM_SweepStatisticsPerRun)->Unit(benchmark::kMillisecond);

}  // namespace
