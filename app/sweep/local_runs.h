#pragma once
// Plays the runs of a sweep (or of one slice) that its folder has not recorded yet, `jobs` at a
// time, each `pounce play` in a process of its own with an in-memory store, and records each as
// it ends: a crash, a hang past the time limit or a non-zero exit with its seed and why.
#include <cstddef>
#include <ostream>
#include <string>

#include "sweep/plan.h"

namespace pounce::app::sweep {

struct SliceSettings {
    Plan plan;
    Shard shard;  // 1/1: the whole sweep
    std::string dir;
    std::string pounce;  // the program to play with
    int jobs = 1;
    double timeLimit = 0;
    bool retryFailed = false;
    bool progress = true;   // false: no progress at all
    bool terminal = false;  // the progress stream is a terminal
};

struct SliceOutcome {
    bool stopped = false;     // a signal asked the sweep to stop
    std::string recordError;  // the runs could not be recorded: the sweep stopped there
    std::size_t planned = 0, alreadyRecorded = 0, ran = 0, failed = 0;  // failed: in the slice
    double wallSeconds = 0;
    double ownCpuPerRun = 0;  // seconds of the sweep's own processor time per run it started
};

// `err` carries the progress and the failures as they come.
SliceOutcome playSlice(const SliceSettings& settings, std::ostream& err);

// Set by SIGINT and SIGTERM once installStopHandlers ran: the sweep stops starting runs.
void installStopHandlers();
bool stopRequested();

}  // namespace pounce::app::sweep
