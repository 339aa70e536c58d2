/*
 * Declares the options of the sweep command and carries the command out. addSweepCommand binds the
 * options to a SweepOptions, mostly as raw text; after parsing, runSweepCommand either merges
 * slices or has resolve turn the text into a Resolved, the checked form that the rest works from.
 * The --set values are then tried against the content, and the sweep goes to runOnSlurm or to
 * sweepHere, which plays it on this machine. Wrong options end with status 2 before the output
 * folder is touched.
 */
#include "sweep/sweep_command.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <iostream>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "content_overrides.h"
#include "driver_settings.h"
#include "folder_fingerprint.h"
#include "sweep/folder.h"
#include "sweep/local_runs.h"
#include "sweep/merge.h"
#include "sweep/process_pool.h"
#include "sweep/progress.h"
#include "sweep/set_check.h"
#include "sweep/slurm.h"
#include "sweep/stats.h"

namespace pounce::app::sweep {

namespace {

namespace fs = std::filesystem;

constexpr int kBadUsage = 2;
constexpr int kStopped = 130;
constexpr long long kMaxLevels = 1000000;
constexpr int kMaxJobs = 1024;
// Holds for the whole grid, the values of --set and --driver multiplied together.
constexpr std::size_t kMaxGroups = 10000;
// A run's time limit unless told: a minute to start, and ten seconds a level (a level takes
// well under a second of wall time when all is well; a sanitizer build is some 20 times slower).
constexpr double kBaseTimeLimit = 60.0;
// For 20 levels the limit is 60 + 20 * 10 = 260 seconds.
constexpr double kTimeLimitPerLevel = 10.0;

const char* const kFooter =
    "Exit status: 0 every run played through; 1 a run failed (crashed, hung past --time-limit "
    "or exited non-zero; each is in runs.jsonl with its seed and why); 2 bad usage, a --set "
    "value that does not fit the content (found before any run plays), a folder that holds "
    "another sweep, or --slurm where no cluster answers; 130 stopped (run the same command "
    "again to resume).\n"
    "Results in --out: runs.jsonl (one record per run), summary.csv, report.html (plots by "
    "gnuplot). Every field: pounce help sweep.";

// stoll stops at the first character that does not fit, so `used` has to reach the end of the
// text: "12x" is refused. It throws on text without a number and on overflow, and both fall
// through to the one message. `out` may have been changed even when the answer is false.
bool whole(const std::string& name, const std::string& text, long long min, long long max,
           long long& out, std::string& error) {
    try {
        std::size_t used = 0;
        out = std::stoll(text, &used);
        if (used == text.size() && out >= min && out <= max) return true;
    } catch (...) {
    }
    error = fmt::format("{}: \"{}\" is not a whole number from {} to {}", name, text, min, max);
    return false;
}

// The same check for fractions. stod also reads "inf" and "nan", which isfinite keeps out.
bool seconds(const std::string& name, const std::string& text, double min, double max, double& out,
             std::string& error) {
    try {
        std::size_t used = 0;
        out = std::stod(text, &used);
        if (used == text.size() && std::isfinite(out) && out >= min && out <= max) return true;
    } catch (...) {
    }
    error =
        fmt::format("{}: \"{}\" is not a number of seconds from {} to {}", name, text, min, max);
    return false;
}

// The options once checked, with defaults filled in and paths made absolute. An absent `shard`
// means the whole sweep.
struct Resolved {
    Plan plan;
    std::optional<Shard> shard;
    int jobs = 1;
    double timeLimit = 0;
    std::string dir;
};

// Stops at the first option that is wrong, with its reason in `error`; `r` is then half filled and
// must not be used. It reads the content folder but writes nothing.
bool resolve(const SweepOptions& o, Resolved& r, std::string& error) {
    // The comma stores the message first and then returns false; the same form is used further
    // down.
    if (auto seeds = parseSeeds(o.seeds, r.plan); !seeds) return error = seeds.error(), false;
    long long n = 0;
    if (!whole("--levels", o.levels, 1, kMaxLevels, n, error)) return false;
    r.plan.levels = static_cast<int>(n);
    if (!o.dt.empty()) {
        double dt = 0;
        if (!seconds("--dt", o.dt, 0.0001, 1.0, dt, error)) return false;
        r.plan.frameTime = dt;
    }
    std::error_code ec;
    if (!fs::is_directory(o.content, ec)) {
        error = fmt::format("--content: no folder {}", o.content);
        return false;
    }
    // Absolute, because a Slurm task gets this path on its command line and need not start in the
    // same working directory.
    r.plan.contentDir = fs::absolute(o.content).lexically_normal().string();
    // lexically_normal keeps a slash at the end, so without this "content/" and "content" would be
    // two different plans. The root "/" stays as it is.
    while (r.plan.contentDir.size() > 1 && r.plan.contentDir.back() == '/')
        r.plan.contentDir.pop_back();
    r.plan.contentFingerprint = folderFingerprint(r.plan.contentDir);
    std::size_t groups = 1;
    for (const std::string& text : o.sets) {
        auto axis = parseAxis(text);
        if (!axis) return error = axis.error(), false;
        // Two axes on one target would make groups that set the same value twice.
        for (const Axis& other : r.plan.axes)
            if (other.target == axis->target) {
                error = fmt::format(
                    "--set {}: {} is set twice; give its values in one --set, "
                    "comma-separated",
                    text, axis->target);
                return false;
            }
        // Each value must read as an override; whether it fits the content is checked once the
        // whole grid is known (checkSets).
        for (const std::string& v : axis->values)
            if (auto o = parseOverride(axis->target + "=" + v); !o) return error = o.error(), false;
        // Each value of a new axis pairs with every group so far: 3 values and then 4 make 12
        // groups. Checking after each axis also keeps the product from overflowing, since it is at
        // most 10000 before each multiplication.
        groups *= axis->values.size();
        if (groups > kMaxGroups) {
            error = fmt::format("--set: more than {} combinations of values", kMaxGroups);
            return false;
        }
        r.plan.axes.push_back(std::move(*axis));
    }
    for (const std::string& text : o.driver) {
        auto axis = parseAxis(text, "--driver");
        if (!axis) return error = axis.error(), false;
        // Must be set before the axis joins the plan: checkSets leaves driver axes out, and the
        // Slurm script passes them as --driver instead of --set.
        axis->driver = true;
        // Compared with other driver axes only; a --set target of the same name is something else
        // and does not clash.
        for (const Axis& other : r.plan.axes)
            if (other.driver && other.target == axis->target) {
                error = fmt::format(
                    "--driver {}: {} is set twice; give its values in one --driver, "
                    "comma-separated",
                    text, axis->target);
                return false;
            }
        // A scratch object: setDriver is called only to learn whether it takes the name and the
        // value.
        DriverSettings unused;
        for (const std::string& v : axis->values)
            if (auto set = setDriver(unused, axis->target, v); !set) {
                error = "--driver " + text + ": " + set.error();
                return false;
            }
        // Goes on from the product of the --set loop, so both kinds of axis share the limit.
        groups *= axis->values.size();
        if (groups > kMaxGroups) {
            error =
                fmt::format("--set and --driver: more than {} combinations of values", kMaxGroups);
            return false;
        }
        r.plan.axes.push_back(std::move(*axis));
    }
    // Only now, with all axes in the plan, is the number of runs final.
    if (runCount(r.plan) > 100'000'000) {
        error = "more than 100,000,000 runs";
        return false;
    }
    r.jobs = availableCores();
    if (!o.jobs.empty()) {
        if (!whole("--jobs", o.jobs, 1, kMaxJobs, n, error)) return false;
        r.jobs = static_cast<int>(n);
    }
    // The default goes in first; --time-limit, if given, overwrites it through the same variable.
    r.timeLimit = kBaseTimeLimit + kTimeLimitPerLevel * r.plan.levels;
    if (!o.timeLimit.empty() &&
        !seconds("--time-limit", o.timeLimit, 0.01, 1e7, r.timeLimit, error))
        return false;
    if (!o.shard.empty()) {
        if (o.slurm) {
            error = "--shard and --slurm: a Slurm sweep makes its own slices";
            return false;
        }
        auto shard = parseShard(o.shard);
        if (!shard) return error = shard.error(), false;
        r.shard = *shard;
    }
    if (o.out.empty()) {
        error = "--out: no folder given";
        return false;
    }
    r.dir = fs::absolute(o.out).lexically_normal().string();
    return true;
}

// The processor time comes in seconds and is shown in milliseconds: 0.0021 reads "2.10 ms".
std::string timingLine(const SliceOutcome& s, int jobs) {
    if (s.ran == 0) return "Every run was already recorded.";
    return fmt::format(
        "{} runs played in {} of wall time, {} at a time; the sweep's own work: {:.2f} ms of "
        "processor time per run.",
        s.ran, Progress::duration(s.wallSeconds), jobs, s.ownCpuPerRun * 1e3);
}

// Plays the sweep or one slice of it here. The order of the exits matters: a failure to record and
// a stop both return before any summary is written, so a half-played sweep leaves its records but
// no tables made from them.
int sweepHere(const SweepOptions& o, const Resolved& r) {
    if (auto ready = prepareFolder(r.dir, r.plan, r.shard); !ready) {
        std::cerr << "pounce sweep: " << ready.error() << "\n";
        return kBadUsage;
    }
    SliceSettings s;
    s.plan = r.plan;
    // The whole sweep is played as slice 1 of 1, while prepareFolder above gets the shard as given
    // and can tell the two apart.
    s.shard = r.shard.value_or(Shard{1, 1});
    s.dir = r.dir;
    s.pounce = selfPath();
    s.jobs = r.jobs;
    s.timeLimit = r.timeLimit;
    s.retryFailed = o.retryFailed;
    s.progress = !o.quiet;
    // Asked of standard error, where the progress goes; standard output may well be redirected on
    // its own.
    s.terminal = isatty(STDERR_FILENO) != 0;
    const SliceOutcome outcome = playSlice(s, std::cerr);
    const std::string timing = timingLine(outcome, r.jobs);
    if (!outcome.recordError.empty()) {
        std::cerr << "pounce sweep: " << outcome.recordError << "; stopped\n";
        return 1;
    }
    if (outcome.stopped) {
        std::cerr << fmt::format(
            "pounce sweep: stopped; {} of {} runs are recorded in {}: run the same command "
            "again to play the rest\n",
            outcome.alreadyRecorded + outcome.ran, outcome.planned, r.dir);
        return kStopped;
    }
    if (!o.quiet) std::cerr << "sweep: " << timing << "\n";
    // A slice ends without a summary, since the tables need the runs of all the slices; the merge
    // makes them.
    if (r.shard) {
        std::cout << fmt::format(
            "slice {}/{}: {} runs recorded in {}, {} failed; merge the slices with pounce sweep "
            "merge\n",
            r.shard->index, r.shard->count, outcome.planned, r.dir, outcome.failed);
        return outcome.failed ? 1 : 0;
    }
    int unreadable = 0;
    // Read back from the folder instead of taken from the outcome, so that runs recorded before a
    // resume are in the results too.
    const auto records = recordsOf(r.dir, r.plan, 0, runCount(r.plan), unreadable);
    if (!writeResults(r.dir, r.plan, records, timing, std::cout, std::cerr)) return 1;
    std::size_t failed = 0;
    for (const RunRecord& rec : records)
        failed += rec.failed;
    // The conditional binds more loosely than ||, so a failed run or a missing record gives 1.
    return failed || records.size() < runCount(r.plan) ? 1 : 0;
}

}  // namespace

// CLI11 keeps references to the members of `o`, so `o` must live until the parsing is done and its
// values have been used.
CLI::App* addSweepCommand(CLI::App& cli, SweepOptions& o, const std::string& contentDir) {
    auto* cmd = cli.add_subcommand(
        "sweep",
        "play many seeded autoplay runs in parallel and write their economy as data, a "
        "summary and a report with plots");
    // Set before the options are added, because capture_default_str puts the value of that moment
    // into the help text.
    o.content = contentDir;
    cmd->add_option("--seeds", o.seeds, "the seeds to play, A..B")
        ->type_name("A..B")
        ->capture_default_str();
    cmd->add_option("--levels", o.levels, "levels each run plays (pounce play --levels)")
        ->type_name("N")
        ->capture_default_str();
    cmd->add_option("--jobs", o.jobs, "runs at once (default: one per core)")->type_name("J");
    cmd->add_option("--out", o.out, "the sweep's folder; a sweep run again into it resumes")
        ->type_name("DIR")
        ->capture_default_str();
    cmd->add_option("--content", o.content, "content folder")
        ->type_name("DIR")
        ->capture_default_str();
    cmd->add_option("--dt", o.dt, "frame time in seconds (default: the game's 1/60)")
        ->type_name("S");
    // A list option would by default also take the words that follow its value. With extra
    // arguments off, each --set takes exactly one, and several need the option repeated.
    cmd->add_option("--set", o.sets,
                    "a tuning value and the values it takes, each a group of its own: "
                    "TARGET=V1,V2,... (targets as pounce play --set: "
                    "weaponPannel.NeedScore[4]=450,600); several --set make a grid")
        ->type_name("TARGET=V1,V2")
        ->allow_extra_args(false);
    cmd->add_option("--driver", o.driver,
                    "a setting of the autoplay driver and the values it takes, each a group of "
                    "its own: NAME=V1,V2,... (the play option --NAME: videos=never,when-short); "
                    "an axis of the grid like --set")
        ->type_name("NAME=V1,V2")
        ->allow_extra_args(false);
    cmd->add_option("--time-limit", o.timeLimit,
                    "seconds of wall time a run may take before it is stopped and recorded as "
                    "hung (default: 60 + 10 per level)")
        ->type_name("S");
    cmd->add_flag("--retry-failed", o.retryFailed, "when resuming, play the failed runs again");
    cmd->add_option("--shard", o.shard,
                    "play only the K-th of N slices of the sweep (for any job runner); merge the "
                    "slices' folders with pounce sweep merge")
        ->type_name("K/N");
    cmd->add_flag("--slurm", o.slurm,
                  "play the sweep as a Slurm job array (sbatch, squeue) on a cluster that shares "
                  "this disk, wait for it and merge the slices into --out");
    cmd->add_option("--slurm-tasks", o.slurmTasks,
                    "tasks of the job array, each a block of runs (default: one per processor "
                    "of the cluster)")
        ->type_name("T");
    // One option for sbatch each time; the form with = is needed because a value that starts with
    // dashes would otherwise be read as an option of this command.
    cmd->add_option("--sbatch", o.sbatchArgs, "one more option for sbatch (--sbatch=--partition=x)")
        ->type_name("OPT")
        ->allow_extra_args(false);
    cmd->add_flag("--quiet", o.quiet, "no progress on standard error");
    cmd->footer(kFooter);

    // A subcommand with an --out of its own, kept in mergeOut, so it does not share the folder or
    // the default of the sweep's --out.
    auto* merge = cmd->add_subcommand(
        "merge", "combine the folders of a sweep's slices (--shard K/N) into one result");
    // Not required here: the parser would name its own word for it. The merge says what is
    // missing in a user's words.
    merge->add_option("DIR", o.mergeDirs, "the slices' folders (each a --shard K/N sweep's --out)")
        ->type_name("");
    merge->add_option("--out", o.mergeOut, "the merged sweep's folder")
        ->type_name("DIR")
        ->capture_default_str();
    return cmd;
}

int runSweepCommand(CLI::App& cmd, const SweepOptions& o) {
    // First of all, so that a stop signal during any later step finds the handlers in place.
    installStopHandlers();
    // Before resolve, as a merge needs neither a plan nor the content folder that resolve insists
    // on.
    if (auto* merge = cmd.get_subcommand("merge"); merge->parsed()) {
        const MergeOutcome m = mergeFolders(o.mergeDirs, fs::absolute(o.mergeOut).string(),
                                            "Merged from slices.", std::cout, std::cerr);
        return m.code;
    }
    Resolved r;
    std::string error;
    if (!resolve(o, r, error)) {
        std::cerr << "pounce sweep: " << error << "\nRun with --help for more information.\n";
        return kBadUsage;
    }
    // After resolve, which has built the axes, and before either way of playing prepares the
    // output folder.
    if (!checkSets(r.plan, error)) {
        std::cerr << "pounce sweep: " << error << "\nNo run was played.\n";
        return kBadUsage;
    }
    if (o.slurm) {
        // --jobs is not passed on: each task plays one run at a time, and how many play at once is
        // up to the cluster. A shard cannot be set here, as resolve refuses it together with
        // --slurm.
        SlurmSettings s;
        s.plan = r.plan;
        s.dir = r.dir;
        s.pounce = selfPath();
        // Stays 0 when --slurm-tasks is not given, which leaves the choice to runOnSlurm: the
        // split stored in the folder, or else one task per processor. The upper limit of 100000
        // fits an int, so the cast below loses nothing.
        long long tasks = 0;
        if (!o.slurmTasks.empty() &&
            !whole("--slurm-tasks", o.slurmTasks, 1, 100000, tasks, error)) {
            std::cerr << "pounce sweep: " << error << "\n";
            return kBadUsage;
        }
        s.tasks = static_cast<int>(tasks);
        s.timeLimit = r.timeLimit;
        s.sbatchArgs = o.sbatchArgs;
        s.retryFailed = o.retryFailed;
        s.progress = !o.quiet;
        s.terminal = isatty(STDERR_FILENO) != 0;
        return runOnSlurm(s, std::cout, std::cerr);
    }
    return sweepHere(o, r);
}

}  // namespace pounce::app::sweep
