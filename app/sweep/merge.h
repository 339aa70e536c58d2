#pragma once
// Puts the slices of one sweep back together: every slice must be there once and hold all its
// runs; the result (runs.jsonl in the sweep's order, summary.csv, report.html) is the one a
// single machine gives for the same seeds.
#include <ostream>
#include <string>
#include <vector>

namespace pounce::app::sweep {

struct MergeOutcome {
    int code = 0;  // 0 every run played through, 1 a run failed or is missing, 2 bad folders
    std::size_t runs = 0, failed = 0;
};

MergeOutcome mergeFolders(const std::vector<std::string>& dirs, const std::string& out,
                          const std::string& timing, std::ostream& stdOut, std::ostream& err);

}  // namespace pounce::app::sweep
