/*
 * Plays a sweep through Slurm's command line tools and waits for it. runOnSlurm checks that a
 * cluster answers, prepares the folder, settles the number of slices, submits those with runs left
 * to play as one job array, polls until the array has left the queue and merges the slices'
 * folders. The tasks run this same program with --shard, and what they did is read from their
 * record files on the shared disk, while squeue tells only whether they are still there. The slice
 * count is kept in slurm/tasks under the sweep's folder, since a resumed sweep must cut the runs
 * in the same places.
 */
#include "sweep/slurm.h"

#include <time.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "sweep/folder.h"
#include "sweep/local_runs.h"
#include "sweep/merge.h"
#include "sweep/process_pool.h"
#include "sweep/progress.h"

namespace pounce::app::sweep {

namespace {

namespace fs = std::filesystem;

// How often the queue is asked about the array; Slurm's own pace is about a second.
constexpr double kPollSeconds = 1.0;
// Questions to the queue that may go unanswered in a row before the sweep gives up waiting.
constexpr int kMaxQueueFailures = 60;
// How long a cancelled array may take to leave the queue.
constexpr double kCancelWaitSeconds = 30.0;
// Tasks when the cluster does not say how many processors it has.
constexpr int kFallbackTasks = 8;

void sleepFor(double seconds) {
    // Whole seconds and the rest in nanoseconds: 2.5 becomes 2 and 500000000. nanosleep refuses a
    // nanosecond part of a full second or more.
    timespec ts{
        static_cast<time_t>(seconds),
        static_cast<long>((seconds - static_cast<double>(static_cast<time_t>(seconds))) * 1e9)};
    nanosleep(&ts, nullptr);  // a signal cuts it short, and the caller looks at the stop flag
}

// Strips line ends and spaces from the end only; what leads the text stays.
std::string trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' '))
        s.pop_back();
    return s;
}

// Processors of the cluster ("allocated/idle/other/total" from sinfo), or nothing.
std::optional<int> clusterCpus() {
    const CommandResult r = runCommand({"sinfo", "-h", "-o", "%C"}, false);
    if (r.startError || r.exitCode != 0) return std::nullopt;
    std::stringstream ss(r.output);
    std::string line;
    if (!std::getline(ss, line)) return std::nullopt;
    // The total is the number after the last slash: "4/12/0/16" gives 16. Text that is no number
    // makes stoi throw, and that counts as not knowing, as does a total of 0.
    const auto slash = line.rfind('/');
    try {
        const int n = std::stoi(line.substr(slash == std::string::npos ? 0 : slash + 1));
        return n > 0 ? std::optional<int>(n) : std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

// Records in a task's runs.jsonl so far, and how many of them failed.
std::size_t lineCount(const fs::path& p, std::size_t& failed) {
    // A file that is not there yet reads as no lines, so a task still waiting counts 0. `failed`
    // is added to and never reset, which lets the caller sum it over several tasks.
    std::ifstream in(p);
    std::size_t n = 0;
    for (std::string line; std::getline(in, line);) {
        n += !line.empty();
        // A text search instead of a parse, cheap enough for each poll. It relies on the records
        // being written with exactly these characters, without a space after the colon.
        failed += line.find("\"failed\":true") != std::string::npos;
    }
    return n;
}

// The array's tasks still known to the queue, by state; nothing when the queue cannot be asked.
struct Queued {
    int tasks = 0, running = 0;
};
std::optional<Queued> tasksQueued(const std::string& job) {
    // With -r squeue prints one line per array task; without it the waiting tasks would share a
    // single line and be counted as one.
    const CommandResult r = runCommand({"squeue", "-h", "-r", "-j", job, "-o", "%T"}, true);
    if (r.startError) return std::nullopt;
    if (r.exitCode != 0)
        // A job that ended a while ago is forgotten by the controller: nothing is queued.
        return r.output.find("Invalid job id") != std::string::npos
                   ? std::optional<Queued>(Queued{})
                   : std::nullopt;
    Queued q;
    std::stringstream ss(r.output);
    for (std::string line; std::getline(ss, line);) {
        line = trim(line);
        if (line.empty()) continue;
        ++q.tasks;
        // Tasks in other states, such as PENDING or COMPLETING, count in `tasks` alone, so the
        // progress line shows them as waiting.
        q.running += line == "RUNNING";
    }
    return q;
}

// Puts an axis back into the form of the command line: target x with the values 1 and 2 gives
// "x=1,2".
std::string axisText(const Axis& a) {
    std::string s = a.target + "=";
    for (std::size_t i = 0; i < a.values.size(); ++i)
        s += (i ? "," : "") + a.values[i];
    return s;
}

// The task's script: the same sweep, one slice, into its own folder.
std::string taskScript(const SlurmSettings& s, int tasks) {
    // The tasks must arrive at the same plan as this process, or their records would not belong to
    // it. fmt writes a double with the shortest digits that read back as the same value, so --dt
    // and --time-limit lose nothing. One job per task matches the --cpus-per-task=1 of the
    // submission.
    std::vector<std::string> args = {
        s.pounce,       "sweep",
        "--seeds",      fmt::format("{}..{}", s.plan.firstSeed, s.plan.lastSeed),
        "--levels",     std::to_string(s.plan.levels),
        "--content",    s.plan.contentDir,
        "--jobs",       "1",
        "--time-limit", fmt::format("{}", s.timeLimit)};
    if (s.plan.frameTime) {
        args.push_back("--dt");
        args.push_back(fmt::format("{}", *s.plan.frameTime));
    }
    for (const Axis& a : s.plan.axes) {
        args.push_back(a.driver ? "--driver" : "--set");
        args.push_back(axisText(a));
    }
    if (s.retryFailed) args.push_back("--retry-failed");
    // exec puts the program in the shell's place, so signals and the exit status pass between it
    // and Slurm directly.
    std::string line = "exec";
    for (const std::string& a : args)
        line += " " + shellQuote(a);
    // Doubled braces are fmt's way to write single ones. The task number stands in double quotes,
    // outside the single quotes of shellQuote, so that the shell fills it in: with 4 tasks and the
    // folder /s, task 3 gets --shard "3/4" and --out /s/shards/3. That path has to agree with
    // shardDir in runOnSlurm, where the records are looked for.
    line += fmt::format(
        " --shard \"${{SLURM_ARRAY_TASK_ID}}/{}\" --out {}\"${{SLURM_ARRAY_TASK_ID}}\"\n", tasks,
        shellQuote((fs::path(s.dir) / "shards").string() + "/"));
    return "#!/bin/sh\n# One task of a pounce sweep's job array: the slice of its task number.\n" +
           line;
}

// "1-3,5,8-9" for the task numbers.
std::string arrayList(const std::vector<int>& tasks) {
    std::string out;
    // Joins each stretch of consecutive numbers, which needs them in ascending order without
    // repeats. For 1, 2, 3, 5 the inner loop stops at 3 and writes "1-3"; the next round starts at
    // 5 and writes it alone.
    for (std::size_t i = 0; i < tasks.size();) {
        std::size_t j = i;
        while (j + 1 < tasks.size() && tasks[j + 1] == tasks[j] + 1)
            ++j;
        out += (out.empty() ? "" : ",") +
               (j > i ? fmt::format("{}-{}", tasks[i], tasks[j]) : std::to_string(tasks[i]));
        i = j + 1;
    }
    return out;
}

// The last line a command wrote, for a message: Slurm's commands end with their reason.
std::string lastLine(const std::string& output) {
    std::string text = trim(output);
    const auto newline = text.rfind('\n');
    return newline == std::string::npos ? text : text.substr(newline + 1);
}

// Whether Slurm's commands reach a cluster from here; what is missing and what to do when not.
// Asked before the sweep writes anything.
bool clusterAnswers(std::string& error) {
    const std::string start =
        "for a one-node cluster on this machine: eval \"$(scripts/slurm-local up)\"";
    const char* conf = std::getenv("SLURM_CONF");
    std::error_code ec;
    if (conf && *conf && !fs::is_regular_file(conf, ec)) {
        // Slurm itself would retry a minute before it says so.
        error = fmt::format("--slurm: SLURM_CONF names {}, which is not there; {}", conf, start);
        return false;
    }
    const CommandResult r = runCommand({"sinfo", "-h", "-o", "%T"}, true);
    if (r.startError) {
        error = fmt::format(
            "--slurm: Slurm's sinfo cannot be run ({}); it comes with Debian's slurm-client; {}",
            *r.startError, start);
        return false;
    }
    if (r.exitCode == 0) return true;
    // Only chooses the wording: with no configuration found, the message says so, as that is the
    // likelier cause than a cluster that is down.
    const bool configured = (conf && *conf) || fs::exists("/etc/slurm/slurm.conf", ec);
    std::string said = lastLine(r.output);
    // The message below puts "sinfo: " in front itself, so the 7 characters of the command's own
    // prefix go.
    if (said.rfind("sinfo: ", 0) == 0) said.erase(0, 7);
    error = fmt::format("--slurm: no Slurm cluster answers{} (sinfo: {}); {}",
                        configured ? ""
                                   : ": SLURM_CONF is not set and there is no "
                                     "/etc/slurm/slurm.conf",
                        said, start);
    return false;
}

// Waits for the tasks to leave the queue, so that they are normally no longer writing into the
// folders when the sweep returns. A squeue that does not answer counts as not gone yet. After 30
// rounds it returns all the same, and the caller's exit status does not depend on it.
void cancel(const std::string& job, std::ostream& err) {
    err << "sweep: stopping; cancelling the job array " << job << "\n";
    runCommand({"scancel", job}, true);
    for (double t = 0; t < kCancelWaitSeconds; t += kPollSeconds) {
        const auto left = tasksQueued(job);
        if (left && left->tasks == 0) return;
        sleepFor(kPollSeconds);
    }
}

}  // namespace

// Inside single quotes a POSIX shell reads everything literally except the closing quote. A quote
// in the word therefore ends the quoting, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'. An empty word becomes '' and still counts as an argument.
std::string shellQuote(const std::string& w) {
    std::string q = "'";
    for (char c : w)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

int runOnSlurm(const SlurmSettings& s, std::ostream& out, std::ostream& err) {
    std::string error;
    if (!clusterAnswers(error)) {
        err << "pounce sweep: " << error << "\nNothing was written.\n";
        return 2;
    }
    // No shard is given: this folder is that of the whole sweep, and the slices have theirs below
    // it.
    if (auto ready = prepareFolder(s.dir, s.plan, std::nullopt); !ready) {
        err << "pounce sweep: " << ready.error() << "\n";
        return 2;
    }
    const fs::path slurmDir = fs::path(s.dir) / "slurm";
    std::error_code ec;
    fs::create_directories(slurmDir, ec);
    const std::size_t total = runCount(s.plan);

    // The slices are those of the first submission, so that a resumed sweep finds its folders.
    int tasks = s.tasks;
    const fs::path tasksFile = slurmDir / "tasks";
    if (std::ifstream in(tasksFile); in) {
        int held = 0;
        in >> held;
        // Another split would move the borders between slices, and the records in shards/ would
        // lie in the wrong folders. Without --slurm-tasks the stored number is simply taken. A
        // file that holds no number leaves `held` at 0 and counts as absent.
        if (held > 0 && s.tasks && s.tasks != held) {
            err << fmt::format(
                "pounce sweep: {} was split into {} tasks; resume it with "
                "--slurm-tasks {} or give another --out\n",
                s.dir, held, held);
            return 2;
        }
        if (held > 0) tasks = held;
    }
    if (tasks <= 0) {
        const auto cpus = clusterCpus();
        if (!cpus)
            err << fmt::format(
                "sweep: sinfo does not say how many processors the cluster has; "
                "{} tasks\n",
                kFallbackTasks);
        tasks = cpus.value_or(kFallbackTasks);
    }
    // No more tasks than runs, so that no slice is empty: 5 runs on 8 processors make 5 tasks.
    // `tasks` is positive by now, so turning it into an unsigned number is harmless.
    tasks = static_cast<int>(std::max<std::size_t>(1, std::min<std::size_t>(total, tasks)));
    // Stored before the submission, so that a sweep stopped at any later point resumes with this
    // split.
    std::ofstream(tasksFile, std::ios::trunc) << tasks << "\n";

    // Slices already complete are not submitted again.
    std::vector<int> todo;
    std::size_t recordedAtStart = 0, toPlay = 0;
    auto shardDir = [&](int k) {
        return (fs::path(s.dir) / "shards" / std::to_string(k)).string();
    };
    // Slices count from 1, and the same number serves as the array's task number and the folder's
    // name.
    for (int k = 1; k <= tasks; ++k) {
        const Shard shard{k, tasks};
        const std::size_t planned = shard.end(total) - shard.begin(total);
        int unreadable = 0;
        auto held =
            recordsOf(shardDir(k), s.plan, shard.begin(total), shard.end(total), unreadable);
        std::size_t have = held.size();
        // With --retry-failed a failed run counts as still to play: of 10 planned runs with 10
        // records, 2 of them failed, 8 are had and the slice is submitted for 2.
        if (s.retryFailed)
            for (const RunRecord& r : held)
                have -= r.failed;
        recordedAtStart += have;
        if (have < planned) {
            todo.push_back(k);
            toPlay += planned - have;
        }
    }

    const auto wallStart = std::chrono::steady_clock::now();
    if (!todo.empty()) {
        const fs::path script = slurmDir / "array.sh";
        // The stream is a temporary and closes at the end of this statement, so the script is
        // complete before sbatch reads it.
        std::ofstream(script, std::ios::trunc) << taskScript(s, tasks);
        // --parsable reduces sbatch's answer to the job number, which is read back below. Slurm
        // replaces %a with the task number, giving each task a log of its own.
        std::vector<std::string> sbatch = {
            "sbatch",
            "--parsable",
            "--job-name=pounce-sweep",
            "--array=" + arrayList(todo),
            "--cpus-per-task=1",
            "--output=" + (slurmDir / "task-%a.log").string(),
        };
        for (const std::string& a : s.sbatchArgs)
            sbatch.push_back(a);
        // The script comes last: sbatch hands whatever follows it to the script as arguments, so
        // the user's options must stand before it.
        sbatch.push_back(script.string());
        const CommandResult submitted = runCommand(sbatch, true);
        if (submitted.startError || submitted.exitCode != 0) {
            err << "pounce sweep: the job array could not be submitted: "
                << (submitted.startError ? *submitted.startError : trim(submitted.output))
                << (submitted.startError ? " (Slurm's commands come with Debian's slurm-client; "
                                           "scripts/slurm-local up starts a cluster here)"
                                         : "")
                << "\n";
            return 2;
        }
        std::string job = trim(submitted.output);
        job = job.substr(0, job.find(';'));  // "ID;cluster" on clusters that name themselves
        // The number goes on to squeue and scancel as an argument, so anything but digits is
        // refused here.
        if (job.empty() || job.find_first_not_of("0123456789") != std::string::npos) {
            err << "pounce sweep: sbatch answered \"" << trim(submitted.output)
                << "\", not a job number\n";
            return 2;
        }
        err << fmt::format(
            "sweep: job array {} submitted: {} tasks ({}), {} runs to play{}; "
            "task logs in {}\n",
            job, todo.size(), arrayList(todo), toPlay,
            recordedAtStart ? fmt::format(", {} already recorded", recordedAtStart) : "",
            slurmDir.string());

        auto linesNow = [&](std::size_t& failed) {
            std::size_t n = 0;
            for (int k : todo)
                n += lineCount(fs::path(shardDir(k)) / kRecordsFile, failed);
            return n;
        };
        // Runs done, from the tasks' records as they grow (a task that retries failed runs
        // drops their old lines first, so this may lag a little).
        std::size_t failedAtStart = 0;
        // The base for the progress shown: lines of earlier runs of the sweep are taken off, so 12
        // lines now and 20 later mean 8 runs done.
        const std::size_t linesAtStart = linesNow(failedAtStart);
        Progress progress(err, s.terminal, toPlay);
        int failures = 0;
        for (;;) {
            if (stopRequested()) {
                cancel(job, err);
                return 130;
            }
            std::size_t failed = 0;
            const std::size_t lines = linesNow(failed);
            // Retrying tasks drop old lines, so the count can fall below the base. The comparisons
            // keep the unsigned differences from wrapping round to huge numbers, and the minimum
            // keeps the bar from passing its end.
            if (s.progress)
                progress.update(std::min(toPlay, lines > linesAtStart ? lines - linesAtStart : 0),
                                failed > failedAtStart ? failed - failedAtStart : 0);
            const auto left = tasksQueued(job);
            if (left && s.progress)
                progress.status(fmt::format("tasks: {} running, {} waiting", left->running,
                                            left->tasks - left->running));
            if (!left) {
                // Counts unanswered questions in a row; any answer that still lists tasks sets it
                // back to 0. Giving up does not cancel the array, so its tasks can still finish
                // their slices.
                if (++failures >= kMaxQueueFailures) {
                    err << "pounce sweep: squeue does not answer; the array " << job
                        << " may still run (the sweep resumes from its folders when run again)\n";
                    return 1;
                }
            } else if (left->tasks == 0) {
                // An empty queue says that the tasks ended, not how. Whether runs are missing
                // comes out of the merge.
                break;
            } else {
                failures = 0;
            }
            sleepFor(kPollSeconds);
        }
        if (s.progress) progress.finish();
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::vector<std::string> dirs;
    // All slices are merged, not just those submitted now: the ones found complete hold their part
    // of the results too.
    for (int k = 1; k <= tasks; ++k)
        dirs.push_back(shardDir(k));
    const std::string timing =
        todo.empty() ? "Every slice was already recorded."
                     : fmt::format("Played on Slurm: a job array of {} tasks, {} of wall time.",
                                   todo.size(), Progress::duration(wall));
    const MergeOutcome merged = mergeFolders(dirs, s.dir, timing, out, err);
    // Nothing at all to merge suggests that the tasks failed before their first record, and the
    // reason is then in their logs.
    if (merged.code == 1 && merged.runs == 0)
        err << "pounce sweep: the task logs are in " << slurmDir.string() << "\n";
    return merged.code;
}

}  // namespace pounce::app::sweep
