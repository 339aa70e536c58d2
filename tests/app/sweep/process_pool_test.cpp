// The sweep's child processes: each end told as it was (exit, signal, time limit, no program),
// never more at once than asked, and arguments that no shell ever reads.
#include <signal.h>

#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "sweep/process_pool.h"

namespace pounce::app::sweep {
namespace {

// The whole file as one string, line ends kept. A file that cannot be opened reads as empty.
std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(SweepProcesses, EachEndIsToldAsItWas) {
    struct Case {
        std::vector<std::string> argv;
        double limit;
        // A child that ran has an exit code or a signal, not both; one that could not be started
        // has neither. The cases with a limit of 0 run to their own end.
        std::optional<int> exit, signal;
        bool timedOut, startError;
    };
    // In the second case $$ is the shell's own process id, so it kills itself. In the third, exec
    // puts sleep in the shell's place, so the kill at the time limit hits the sleeper and leaves
    // no grandchild behind.
    const std::vector<Case> cases = {
        {{"/bin/sh", "-c", "exit 3"}, 0, 3, std::nullopt, false, false},
        {{"/bin/sh", "-c", "kill -SEGV $$"}, 0, std::nullopt, SIGSEGV, false, false},
        {{"/bin/sh", "-c", "exec sleep 30"}, 0.2, std::nullopt, SIGKILL, true, false},
        {{"/nonexistent/pounce"}, 0, std::nullopt, std::nullopt, false, true},
        {{"/bin/true"}, 5, 0, std::nullopt, false, false},
    };
    // Keyed by the child's index, since with three at a time they may end in another order than
    // they started.
    std::map<std::size_t, ChildEnd> ends;
    PoolCallbacks cb;
    cb.launch = [&](std::size_t i) { return ChildLaunch{cases[i].argv, "", "", cases[i].limit}; };
    cb.done = [&](std::size_t i, const ChildEnd& e) { ends[i] = e; };
    runChildren(cases.size(), 3, cb);
    // Read straight after the call: runChildren returns once each child's end has been told.
    ASSERT_EQ(ends.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const ChildEnd& e = ends[i];
        EXPECT_EQ(e.exitCode, cases[i].exit) << cases[i].argv.back();
        EXPECT_EQ(e.signal, cases[i].signal) << cases[i].argv.back();
        EXPECT_EQ(e.timedOut, cases[i].timedOut) << cases[i].argv.back();
        EXPECT_EQ(e.startError.has_value(), cases[i].startError) << cases[i].argv.back();
    }
    EXPECT_LT(ends[2].wallSeconds, 10.0);  // stopped at its limit, not after its 30 s
}

TEST(SweepProcesses, NoMoreAtOnceThanAskedAndArgumentsReachTheProgramAsGiven) {
    const std::string dir = ::testing::TempDir();
    const int jobs = 2;
    // Plain counters without a lock: the test relies on the callbacks not running at the same time
    // as each other.
    int running = 0, most = 0;
    std::size_t started = 0;
    PoolCallbacks cb;
    // Each child writes its argument, read back whole: no word is split or expanded.
    const std::string odd = "a b; $(echo no) 'q' \"d\" *";
    cb.launch = [&](std::size_t i) {
        ++started;
        most = std::max(most, ++running);
        // The word after the script of sh -c becomes its $0. Quoted there and printed with %s, it
        // reaches the file unchanged and without a line end. The short sleep makes the children
        // overlap.
        return ChildLaunch{{"/bin/sh", "-c", "sleep 0.05; printf %s \"$0\"", odd},
                           dir + "sweep_pool_" + std::to_string(i) + ".out",
                           "",
                           0};
    };
    cb.done = [&](std::size_t, const ChildEnd& e) {
        --running;
        EXPECT_EQ(e.exitCode, 0);
    };
    runChildren(6, jobs, cb);
    EXPECT_EQ(started, 6u);
    // Exactly two: three would break the limit, and one would mean the children ran in turn.
    EXPECT_EQ(most, jobs);
    EXPECT_EQ(fileText(dir + "sweep_pool_5.out"), odd);

    const CommandResult r = runCommand({"/bin/sh", "-c", "echo out; echo err >&2; exit 4"});
    EXPECT_EQ(r.exitCode, 4);
    // Standard error lands in the same output as standard output, in the order written.
    EXPECT_EQ(r.output, "out\nerr\n");
}

}  // namespace
}  // namespace pounce::app::sweep
