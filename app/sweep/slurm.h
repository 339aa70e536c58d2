#pragma once
// A sweep on a Slurm cluster: a job array whose every task plays one slice of the sweep (a block
// of runs, not one run: Slurm starts tasks about one wave a second), each into a folder of its
// own under DIR/shards/; the sweep waits for the array and merges the slices into DIR. Run
// again, it submits only the tasks whose slices are not complete.
#include <ostream>
#include <string>
#include <vector>

#include "sweep/plan.h"

namespace pounce::app::sweep {

struct SlurmSettings {
    Plan plan;
    std::string dir;                      // absolute
    std::string pounce;                   // the program the tasks run (the cluster shares the disk)
    int tasks = 0;                        // 0: one per processor of the cluster
    double timeLimit = 0;                 // per run
    std::vector<std::string> sbatchArgs;  // more sbatch options (--partition=...)
    bool retryFailed = false;
    bool progress = true;
    bool terminal = false;
};

// The exit status of the sweep: 0, 1 when a run failed or a task left runs undone, 2 when
// nothing could be submitted, 130 when stopped (the job array is cancelled).
int runOnSlurm(const SlurmSettings& settings, std::ostream& out, std::ostream& err);

// A word for a POSIX shell, quoted so that nothing in it is read as shell syntax.
std::string shellQuote(const std::string& word);

}  // namespace pounce::app::sweep
