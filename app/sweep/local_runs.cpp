/*
 * Plays what is left of a slice, one child process per run, and records each result as it arrives.
 * playSlice first reads the kept records, rewrites the log from them and lists the runs without a
 * record; the process pool then drives it through callbacks that launch a child, take in its end,
 * redraw the progress and ask whether to stop. A run's summary file supplies its numbers, while
 * its output files are used to explain a failure. The signal handlers share one flag with the stop
 * callback, so a stop request ends the round through the normal path and the counts are still
 * filled in.
 */
#include "sweep/local_runs.h"

#include <signal.h>
#include <sys/resource.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <fmt/format.h>

#include "sweep/folder.h"
#include "sweep/process_pool.h"
#include "sweep/progress.h"
#include "sweep/record.h"

namespace pounce::app::sweep {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Written by a signal handler, hence volatile sig_atomic_t: a type that can be stored whole even
// when the signal interrupts other code. It is not reset here, so a stop request lasts for the
// life of the process.
volatile std::sig_atomic_t gStop = 0;

// Failed runs told one by one as they come; the rest are counted.
constexpr std::size_t kFailuresTold = 10;

// Does nothing but set the flag, because allocation, locks and stream output are not allowed
// inside a signal handler.
void onStopSignal(int) {
    gStop = 1;
}

// The last bytes of a file: enough for a run's last words.
std::string tail(const fs::path& p, std::size_t bytes = 8192) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return "";
    in.seekg(0, std::ios::end);
    // tellg gives -1 on failure, which is raised to 0 before the cast; otherwise it would become a
    // huge size.
    const auto size = static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg()));
    // A 10000-byte file is read from byte 1808. The first line may then be cut, which does little
    // harm as callers look from the end.
    in.seekg(static_cast<std::streamoff>(size > bytes ? size - bytes : 0));
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return s;
}

std::vector<std::string> linesOf(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream ss(s);
    // Blank lines are dropped, so an empty line at the end of the output does not hide the last
    // real message.
    for (std::string line; std::getline(ss, line);)
        if (line.find_first_not_of(" \t\r") != std::string::npos) out.push_back(line);
    return out;
}

// Why a run ended as it did, in its own words where it left any: the last line on its
// standard error, else the driver's last word in the narration.
std::string lastWords(const fs::path& outFile, const fs::path& errFile) {
    const auto errors = linesOf(tail(errFile));
    if (!errors.empty()) return errors.back();
    const auto narration = linesOf(tail(outFile));
    // Searches backwards for the latest match and returns what follows the 8 characters of
    // "player: "; text in front of the tag is dropped.
    for (auto it = narration.rbegin(); it != narration.rend(); ++it)
        if (auto at = it->find("player: "); at != std::string::npos) return it->substr(at + 8);
    return "";
}

// The order of the tests matters: a child that never started has no other end to tell, and a
// timeout is named before the signal or exit code that may come with it.
std::string describeEnd(const ChildEnd& end, double limit, const std::string& words) {
    const std::string said = words.empty() ? "" : ": " + words;
    if (end.startError) return *end.startError;
    if (end.timedOut)
        return fmt::format("no end after {:g} s of wall time: stopped (--time-limit){}", limit,
                           said);
    if (end.signal)
        return fmt::format("crashed: signal {} ({}){}", *end.signal, strsignal(*end.signal), said);
    return fmt::format("exit {}{}", end.exitCode.value_or(-1), said);
}

// RUSAGE_SELF leaves out child processes, so this measures the sweep's own overhead and not the
// games it runs.
double ownCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

void installStopHandlers() {
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no restart: a wait returns at once to look at the flag
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

bool stopRequested() {
    return gStop != 0;
}

// The folder should be prepared and locked by the caller: this rewrites the run log and clears the
// work folder without taking a lock itself.
SliceOutcome playSlice(const SliceSettings& s, std::ostream& err) {
    SliceOutcome outcome;
    const Plan& plan = s.plan;
    const std::size_t total = runCount(plan);
    // Half-open range of run numbers; a slice may be empty when there are more slices than runs.
    const std::size_t begin = s.shard.begin(total), end = s.shard.end(total);
    outcome.planned = end - begin;

    int unreadable = 0;
    std::vector<std::string> bad;
    std::vector<RunRecord> kept = recordsOf(s.dir, plan, begin, end, unreadable, &bad);
    // A record is read back as input: one that is not a record is told, and its run plays again.
    for (const std::string& line : bad)
        err << "sweep: " << line << "; not a record: that run plays again\n";
    // Dropping a failed record is all a retry needs: without a record the run lands in the list
    // below and is played again.
    if (s.retryFailed) std::erase_if(kept, [](const RunRecord& r) { return r.failed; });
    // The log starts again from the records kept: a line cut short by a stop is dropped before
    // new lines follow it.
    const fs::path recordsFile = fs::path(s.dir) / kRecordsFile;
    writeRecords(recordsFile.string(), kept);
    // Group and seed together identify a run, the same pair that runAt gives for a run number.
    std::set<std::pair<int, std::uint64_t>> recorded;
    for (const RunRecord& r : kept) {
        recorded.insert({r.group, r.seed});
        // Counts failures kept from earlier rounds; those of this round are added at the end.
        // Retried runs were erased above, so they are not counted twice.
        outcome.failed += r.failed;
    }
    outcome.alreadyRecorded = kept.size();
    std::vector<PlannedRun> todo;
    for (std::size_t i = begin; i < end; ++i) {
        const PlannedRun run = runAt(plan, i);
        if (!recorded.count({run.group, run.seed})) todo.push_back(run);
    }
    if (s.progress && outcome.alreadyRecorded)
        err << fmt::format("sweep: {} of {} runs already recorded in {}; {} to go\n",
                           outcome.alreadyRecorded, outcome.planned, s.dir, todo.size());

    RecordLog log;
    // Leaves before any child is started, with the count of runs played still 0.
    if (auto opened = log.open(recordsFile.string()); !opened) {
        outcome.recordError = opened.error();
        return outcome;
    }
    // Each run's output files, by its place in this round: none may be left from a sweep that
    // was stopped, or a run without a summary would be read with another's.
    const fs::path work = fs::path(s.dir) / ".work";
    // Takes the errors of the file clean-up so that these calls do not throw; the done callback
    // reuses it.
    std::error_code ec;
    fs::remove_all(work, ec);
    fs::create_directories(work, ec);
    const std::vector<Group> groups = groupsOf(plan);
    Progress progress(err, s.terminal, todo.size());
    std::size_t done = 0, failedNow = 0;
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = ownCpuSeconds();
    auto fileOf = [&](std::size_t i, const char* ext) {
        return work / fmt::format("{}.{}", i, ext);
    };

    PoolCallbacks cb;
    cb.launch = [&](std::size_t i) {
        const PlannedRun& run = todo[i];
        ChildLaunch c;
        // The in-memory store gives each child a fresh one, so runs played side by side do not
        // affect each other through saved values.
        c.argv = {s.pounce,    "play",
                  "--prefs",   ":memory:",
                  "--content", plan.contentDir,
                  "--levels",  std::to_string(plan.levels),
                  "--seed",    std::to_string(run.seed),
                  "--summary", fileOf(i, "json").string()};
        // Without a frame time in the plan the option is left out, and the child keeps its own
        // default.
        if (plan.frameTime) {
            c.argv.push_back("--dt");
            c.argv.push_back(fmt::format("{}", *plan.frameTime));
        }
        const Group& group = groups[static_cast<std::size_t>(run.group)];
        // Each entry already has the form TARGET=VALUE from groupsOf, while driver settings are
        // split into an option and its value.
        for (const std::string& set : group.sets) {
            c.argv.push_back("--set");
            c.argv.push_back(set);
        }
        for (const auto& [name, value] : group.driver) {
            c.argv.push_back("--" + name);
            c.argv.push_back(value);
        }
        c.stdoutFile = fileOf(i, "out").string();
        c.stderrFile = fileOf(i, "err").string();
        c.timeLimit = s.timeLimit;
        return c;
    };
    // Order matters here: the output files are read for the summary and the reason, then removed,
    // and then the record is appended.
    cb.done = [&](std::size_t i, const ChildEnd& e) {
        const PlannedRun& run = todo[i];
        RunRecord r;
        r.group = run.group;
        r.groupLabel = groups[static_cast<std::size_t>(run.group)].label;
        r.seed = run.seed;
        r.exit = e.exitCode;
        r.signal = e.signal;
        r.timedOut = e.timedOut;
        r.wallSeconds = e.wallSeconds;
        std::string summaryError;
        // A run that crashed or was stopped may have left half a summary, so the file is read only
        // after an exit of its own.
        if (e.exitCode && !e.timedOut) {
            std::ifstream in(fileOf(i, "json"));
            std::stringstream ss;
            ss << in.rdbuf();
            const json summary = json::parse(ss.str(), nullptr, false);
            if (!in || summary.is_discarded())
                summaryError = "no summary";
            else if (auto read = readSummary(summary, r); !read) {
                // readSummary fills the record as it reads, so played is put back to false in case
                // it was set before the error.
                summaryError = read.error();
                r.played = false;
            }
        }
        // A zero exit code is not enough: the summary must also say that the run played.
        r.failed = !e.exitCode || *e.exitCode != 0 || !r.played;
        if (r.failed) {
            const std::string words = lastWords(fileOf(i, "out"), fileOf(i, "err"));
            r.reason = describeEnd(e, s.timeLimit, words);
            if (e.exitCode == 0) r.reason = "exit 0 but " + summaryError;
        }
        // Removed after each run, so the work folder holds files for the running children rather
        // than for the whole sweep.
        for (const char* ext : {"json", "out", "err"})
            fs::remove(fileOf(i, ext), ec);
        // The first error is kept. A non-empty recordError also makes the stop callback answer
        // true.
        if (!log.append(r) && outcome.recordError.empty())
            outcome.recordError =
                fmt::format("cannot append to {}: {}", recordsFile.string(), std::strerror(errno));
        ++done;
        if (r.failed) {
            ++failedNow;
            // Failures 1 to 10 get a line each, the tenth is followed by a note, and from the
            // eleventh on only the counter moves.
            if (s.progress && failedNow <= kFailuresTold)
                progress.note(fmt::format("seed {}{} failed: {}", r.seed,
                                          groups.size() > 1 ? " (" + r.groupLabel + ")" : "",
                                          r.reason));
            if (s.progress && failedNow == kFailuresTold)
                progress.note("more failures are only counted here; each is in " +
                              recordsFile.string());
        }
        if (s.progress) progress.update(done, failedNow);
    };
    cb.tick = [&] {
        if (s.progress) progress.update(done, failedNow);
    };
    // A run that cannot be recorded is played for nothing: the sweep stops at the first.
    cb.stop = [&outcome] { return stopRequested() || !outcome.recordError.empty(); };
    // The callbacks capture locals of this function by reference, so they must not be kept beyond
    // this call.
    runChildren(todo.size(), s.jobs, cb);
    if (s.progress && !todo.empty()) progress.finish();
    fs::remove_all(work, ec);

    outcome.stopped = stopRequested();
    outcome.ran = done;
    outcome.failed += failedNow;
    outcome.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // Guards the division when nothing was played, as when every run was already recorded.
    outcome.ownCpuPerRun = done ? (ownCpuSeconds() - cpuStart) / static_cast<double>(done) : 0;
    return outcome;
}

}  // namespace pounce::app::sweep
