#pragma once
// One run of a sweep as its folder keeps it: a line of runs.jsonl. A run that played carries
// the figures of its summary, level by level; one that failed also says how (exit status, signal
// or time limit) and why, in the run's own last words where it left any.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/result.h"

namespace pounce::app::sweep {

// A level as one run played it, over all its attempts.
struct LevelResult {
    int level = 0;
    bool cleared = false;
    int gameOvers = 0;
    int kills = 0;
    int coinsAtEnd = 0;        // the balance when its last attempt ended
    double gameSeconds = 0.0;  // game time over all its attempts
};

struct Purchase {
    std::string shop;  // the scene it was bought in
    std::string item;
    int price = 0;
    std::string currency = "coins";  // or the kitten shop's own money
    int afterLevel = 0;              // levels cleared before it was bought
};

// A rewarded video the driver watched for coins.
struct Video {
    std::string shop;    // the scene it was watched in
    int paid = 0;        // the coins it added
    int afterLevel = 0;  // levels cleared before it was watched
};

struct RunRecord {
    int group = 0;
    std::string groupLabel;
    std::uint64_t seed = 0;
    std::optional<int> exit;  // none: the run never exited (a signal ended it, or the limit)
    std::optional<int> signal;
    bool timedOut = false;
    bool failed = false;
    std::string reason;   // why it failed
    bool played = false;  // the run wrote its summary: the figures below are its own
    int levelsCleared = 0, gameOvers = 0, kills = 0, coins = 0, adsShown = 0;
    std::vector<LevelResult> levels;  // in the order first reached
    std::vector<Purchase> purchases;
    // The run's summary told the videos its driver watched (a driver setting other than the
    // default); a record keeps them only then.
    bool videosTold = false;
    std::vector<Video> videos;
    // The driver's player as the summary told it: its settings and the traits drawn.
    nlohmann::json driver;
    double wallSeconds = 0.0;
};

// Fills the figures from a run's summary (`pounce play --summary`); fails when the summary is
// not one.
Result<void> readSummary(const nlohmann::json& summary, RunRecord& record);

nlohmann::json recordJson(const RunRecord& record);
Result<RunRecord> recordFromJson(const nlohmann::json& j);

// The records of a runs.jsonl file in file order. A line that is not a record (the last one,
// cut short when a sweep was stopped, or one with figures no run can have) is counted in
// `unreadable`, told in `bad` ("FILE:LINE: why") and left out.
std::vector<RunRecord> readRecords(const std::string& path, int& unreadable,
                                   std::vector<std::string>* bad = nullptr);
// Writes records as a new runs.jsonl in place of the old one, all or nothing (safe_output.h);
// false with `why`.
bool writeRecords(const std::string& path, const std::vector<RunRecord>& records,
                  std::string* why = nullptr);

// Appends records one line at a time as runs end, so that a stopped sweep keeps what it did.
class RecordLog {
  public:
    Result<void> open(const std::string& path);
    bool append(const RunRecord& record);
    ~RecordLog();

  private:
    int fd_ = -1;
};

// Sorts into the sweep's order: group, then seed.
void sortRecords(std::vector<RunRecord>& records);

}  // namespace pounce::app::sweep
