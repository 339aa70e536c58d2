#pragma once
// `pounce sweep`: many seeded autoplay runs, in parallel processes, written as data, a summary
// table and a report with plots; `--shard K/N` plays one slice of the same sweep, `sweep merge`
// puts slices back together, and `--slurm` does both through a Slurm job array.
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace pounce::app::sweep {

struct SweepOptions {
    std::string seeds = "1..100";
    std::string levels = "10";
    std::string jobs;  // empty: one per core
    std::string out = "sweep";
    std::string content;
    std::string dt;
    std::vector<std::string> sets;
    std::vector<std::string> driver;  // --driver NAME=V1,V2: the autoplay driver's settings
    std::string timeLimit;            // empty: a minute, and ten seconds per level
    std::string shard;
    bool retryFailed = false;
    bool slurm = false;
    std::string slurmTasks;  // empty: one per processor of the cluster
    std::vector<std::string> sbatchArgs;
    bool quiet = false;  // no progress (Slurm tasks, whose logs nobody watches live)
    // sweep merge DIR...
    std::vector<std::string> mergeDirs;
    std::string mergeOut = "sweep";
};

// Adds `sweep` (and its `merge`) to the command line; `contentDir` is the default content.
CLI::App* addSweepCommand(CLI::App& cli, SweepOptions& options, const std::string& contentDir);
// Runs what was parsed: the exit status (0 every run played through, 1 a run failed, 2 bad
// usage, 130 stopped by a signal).
int runSweepCommand(CLI::App& sweep, const SweepOptions& options);

}  // namespace pounce::app::sweep
