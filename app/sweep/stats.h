#pragma once
// What a sweep's runs say, group by group: per level, how many runs reached it, their coins and
// game time (median and 10th/90th percentile) and how often they lost it; per weapon bought with
// coins, after which level the balance first covered its price and after which it was bought.
// Computed from the records in the sweep's order alone, so equal records give equal tables.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "sweep/plan.h"
#include "sweep/record.h"

namespace pounce::app::sweep {

// The 10th percentile, the median and the 90th percentile.
struct Spread {
    double p10 = 0, median = 0, p90 = 0;
};
// Linear between the nearest ranks; `values` need not be sorted. Zeros for no values.
double percentile(std::vector<double> values, double p);
Spread spreadOf(const std::vector<double>& values);

struct LevelRow {
    int level = 0;
    int runs = 0;     // runs that reached the level
    int cleared = 0;  // ...and cleared it
    Spread coins;     // the balance at the end of the level
    Spread seconds;   // game time spent on the level, all attempts
    int gameOvers = 0;
    int runsWithGameOver = 0;
    double gameOverRate = 0;  // share of the runs reaching the level that lost it at least once
};

struct WeaponRow {
    std::string shop, item;
    int price = 0;  // as the group's runs paid it
    int runs = 0;   // runs of the group that played
    int affordableRuns = 0;
    Spread affordableAfter;  // the level whose end first found the balance at the price or more
    int boughtRuns = 0;
    Spread boughtAfter;  // levels cleared before the purchase
};

// Rewarded videos the driver watched on its way to a level: in the shops after the level
// before it (level 1: before the first).
struct VideoRow {
    int level = 0;
    int runs = 0;          // runs that reached the level
    int runsWatching = 0;  // ...and watched at least one video on the way
    int videos = 0;        // videos those runs watched
    Spread coins;          // per run reaching the level: the coins those videos paid
};

struct GroupStats {
    Group group;
    int runs = 0;    // planned runs with a record
    int played = 0;  // ...that wrote a summary
    int failed = 0;
    int finished = 0;  // exit 0: every level asked for was cleared
    std::vector<LevelRow> levels;
    std::vector<WeaponRow> weapons;
    std::vector<VideoRow> videos;  // one per level row
    Spread wallSeconds;
};

// `records` in the sweep's order (sortRecords), those of one sweep only.
std::vector<GroupStats> computeStats(const Plan& plan, const std::vector<RunRecord>& records);

// summary.csv: the level table, an empty line, then the weapon table, each with its header;
// with `videos` (a sweep with the driver as an axis), an empty line and the video table.
void writeSummaryCsv(const std::vector<GroupStats>& stats, std::ostream& out, bool videos = false);

// A field for a CSV line, quoted when it must be.
std::string csvField(const std::string& s);

}  // namespace pounce::app::sweep
