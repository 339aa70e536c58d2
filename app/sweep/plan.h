#pragma once
// What a sweep is: the seeds, the levels each run plays, the content, and the grid of tuning
// values. Each combination of values is a group; every group plays every seed. The runs are in
// one fixed order (group by group, seeds ascending), which shards slice and results follow, so
// a sweep gives the same result however it was split.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/result.h"

namespace pounce::app::sweep {

// One `--set TARGET=V1,V2,...`: a tuning value and the values it takes in turn; or, with
// `driver`, one `--driver NAME=V1,V2,...`: a setting of the autoplay driver (`pounce play
// --NAME V`) and its values.
struct Axis {
    std::string target;
    std::vector<std::string> values;
    bool driver = false;
};

struct Plan {
    std::uint64_t firstSeed = 1, lastSeed = 100;
    int levels = 10;
    std::optional<double> frameTime;  // --dt; the game's own when not given
    std::string contentDir;           // absolute
    std::string contentFingerprint;   // of every file in it, so a changed folder is noticed
    std::vector<Axis> axes;           // the --set axes first, then the --driver axes

    std::uint64_t seedCount() const { return lastSeed - firstSeed + 1; }
};

// One combination of the axes' values.
struct Group {
    int index = 0;
    std::string label;              // "base" without axes, else "T1=v1; T2=v2; videos=v3"
    std::vector<std::string> sets;  // the play options: "T1=v1", "T2=v2"
    std::vector<std::pair<std::string, std::string>> driver;  // ("videos", "v3"): --videos v3
};

struct PlannedRun {
    int group = 0;
    std::uint64_t seed = 0;
    bool operator==(const PlannedRun&) const = default;
};

// Every combination, the last axis varying fastest.
std::vector<Group> groupsOf(const Plan& plan);
std::size_t runCount(const Plan& plan);
// The i-th run of the sweep's order.
PlannedRun runAt(const Plan& plan, std::size_t i);

// The K-th of N slices of the runs (K from 1): a contiguous block, the blocks differing in size
// by one run at most.
struct Shard {
    int index = 1, count = 1;
    std::size_t begin(std::size_t runs) const;
    std::size_t end(std::size_t runs) const;
};

// "A..B" (or a single seed "A").
Result<void> parseSeeds(const std::string& text, Plan& plan);
// "TARGET=V1,V2": values split at commas outside brackets, braces and quotes; `option` names
// the option in errors.
Result<Axis> parseAxis(const std::string& text, const std::string& option = "--set");
// Whether the plan has an axis of the driver's settings.
bool hasDriverAxes(const Plan& plan);
// "K/N".
Result<Shard> parseShard(const std::string& text);

// The sweep's identity as stored in its folder (sweep.json): two folders hold runs of the same
// sweep when these are equal.
nlohmann::json planJson(const Plan& plan);
std::optional<Plan> planFromJson(const nlohmann::json& j, std::string& error);

}  // namespace pounce::app::sweep
