#pragma once
// Child processes, a few at a time: each started with fork and exec (no shell between us and the
// program, so no argument is ever read as a command), its output sent to files, stopped when it
// runs past its time limit. The engine is one per process, so a sweep plays one game in each.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pounce::app::sweep {

struct ChildLaunch {
    std::vector<std::string> argv;  // argv[0] is the program's path
    std::string stdoutFile;         // empty: /dev/null
    std::string stderrFile;         // empty: /dev/null
    double timeLimit = 0.0;         // seconds of wall time; 0: none
};

struct ChildEnd {
    std::optional<std::string> startError;  // the program could not be started
    std::optional<int> exitCode;
    std::optional<int> signal;
    bool timedOut = false;  // stopped at its time limit (then `signal` is SIGKILL)
    double wallSeconds = 0.0;
};

// Runs `count` children, at most `jobs` at once, in the order of their index: `launch(i)` is asked
// for each child when it is about to start, `done(i, end)` called as each ends, `tick()` at
// least every `tickSeconds` while children run. `stop()`, when it returns true, ends the round:
// no new child starts and the running ones are killed.
struct PoolCallbacks {
    std::function<ChildLaunch(std::size_t)> launch;
    std::function<void(std::size_t, const ChildEnd&)> done;
    std::function<void()> tick;
    std::function<bool()> stop;
    double tickSeconds = 0.1;
};
void runChildren(std::size_t count, int jobs, const PoolCallbacks& callbacks);

// Runs one program to its end and gives what it wrote on standard output (standard error too
// when `withErrors`); for the short helper commands of the sweep (gnuplot, sbatch, squeue).
struct CommandResult {
    std::optional<std::string> startError;
    int exitCode = -1;  // -1: ended by a signal
    std::string output;
};
CommandResult runCommand(const std::vector<std::string>& argv, bool withErrors = true,
                         const std::string& workDir = "");

// The path of the running program, to start more of it.
std::string selfPath();

// Processors this process may run on.
int availableCores();

}  // namespace pounce::app::sweep
