#pragma once
// A sweep's folder: sweep.json says which sweep (or which slice of one) it holds, runs.jsonl
// the runs recorded so far, and once the sweep is whole, summary.csv and report.html. A folder
// is only ever resumed by the same sweep, so its records always belong together.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/result.h"
#include "sweep/plan.h"
#include "sweep/record.h"

namespace pounce::app::sweep {

inline constexpr const char* kDescriptionFile = "sweep.json";
inline constexpr const char* kRecordsFile = "runs.jsonl";
inline constexpr const char* kSummaryFile = "summary.csv";
inline constexpr const char* kReportFile = "report.html";

// Makes the folder for a sweep (a slice of one with `shard`), or checks that the folder already
// holds that sweep; fails when it holds another.
Result<void> prepareFolder(const std::string& dir, const Plan& plan,
                           const std::optional<Shard>& shard);

// Holds the folder for this process alone until it ends; fails while another sweep writes
// into it.
Result<void> lockFolder(const std::string& dir);

// What sweep.json says.
struct FolderDescription {
    Plan plan;
    std::optional<Shard> shard;
};
Result<FolderDescription> readDescription(const std::string& dir);

// The records of the folder that belong to runs [begin, end) of the sweep, one per run (the
// last one recorded wins), in the sweep's order.
std::vector<RunRecord> recordsOf(const std::string& dir, const Plan& plan, std::size_t begin,
                                 std::size_t end, int& unreadable,
                                 std::vector<std::string>* bad = nullptr);

// Writes summary.csv and report.html from the records of the whole sweep (in its order) and
// rewrites runs.jsonl in that order; `timing` goes into the report. Tells `out` where they are
// and `err` of anything that went wrong; false when the summary could not be written.
bool writeResults(const std::string& dir, const Plan& plan, const std::vector<RunRecord>& records,
                  const std::string& timing, std::ostream& out, std::ostream& err);

}  // namespace pounce::app::sweep
