/*
 * Turns the records of a sweep into per-group tables and writes them as CSV. computeStats goes
 * over the records twice: first to learn which weapons were bought in each group and at what
 * price, then to collect samples per level and per weapon. The samples sit in vectors indexed by
 * group, parallel to the result, and are reduced to 10th, 50th and 90th percentiles at the end.
 * writeSummaryCsv prints the finished rows and computes little itself.
 */
#include "sweep/stats.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

#include <fmt/format.h>

namespace pounce::app::sweep {

namespace {

// One level of one group. The three vectors grow together with `runs`, one entry per level result,
// so their percentiles cover the same runs.
struct LevelSamples {
    int runs = 0, cleared = 0, gameOvers = 0, runsWithGameOver = 0;
    std::vector<double> coins, seconds;
    int runsWatching = 0, videos = 0;
    std::vector<double> videoCoins;
};

// Both vectors hold level numbers, at most one per played run, so their sizes are the numbers of
// runs that could afford or did buy the weapon.
struct WeaponSamples {
    int price = 0;
    std::vector<double> affordable, bought;
};

std::string fixed(double v, int digits) {
    // A small negative value rounds to "-0.0", as -0.04 does with one digit. Text made up of just
    // '-', '0' and '.' is therefore printed again from a plain zero.
    std::string s = fmt::format("{:.{}f}", v, digits);
    if (s.find_first_not_of("-0.") == std::string::npos) s = fmt::format("{:.{}f}", 0.0, digits);
    return s;  // never "-0.0"
}

// Three fields, or three empty ones when nothing was measured.
std::string spreadFields(const Spread& s, int n, int digits) {
    // percentile gives 0 for no samples, which would read as a measured zero; the two commas keep
    // the columns in place.
    if (n == 0) return ",,";
    return fixed(s.p10, digits) + "," + fixed(s.median, digits) + "," + fixed(s.p90, digits);
}

}  // namespace

// Interpolates between the two nearest ranks; p runs from 0 to 1. For 10, 20, 30, 40 and p = 0.9,
// h is 2.7, so the result is 30 + 0.7 * 10 = 37. `hi` is held at the last index, which a single
// value or p = 1 needs. The vector is taken by value because it gets sorted.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const double h = (static_cast<double>(v.size()) - 1) * p;
    const auto lo = static_cast<std::size_t>(std::floor(h));
    const std::size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (h - static_cast<double>(lo)) * (v[hi] - v[lo]);
}

Spread spreadOf(const std::vector<double>& v) {
    return {percentile(v, 0.1), percentile(v, 0.5), percentile(v, 0.9)};
}

std::vector<GroupStats> computeStats(const Plan& plan, const std::vector<RunRecord>& records) {
    const std::vector<Group> groups = groupsOf(plan);
    std::vector<GroupStats> out(groups.size());
    std::vector<std::map<int, LevelSamples>> levels(groups.size());
    // Weapons by shop and name, in the order first bought.
    std::vector<std::vector<std::pair<std::string, std::string>>> weaponOrder(groups.size());
    std::vector<std::map<std::pair<std::string, std::string>, WeaponSamples>> weapons(
        groups.size());
    std::vector<std::vector<double>> walls(groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g)
        out[g].group = groups[g];

    // A record counts only if its group number, that group's label and its seed all fit the plan.
    // The label catches a number that stands for a different combination of values in this plan.
    auto ofGroup = [&](const RunRecord& r) -> std::optional<std::size_t> {
        if (r.group < 0 || static_cast<std::size_t>(r.group) >= groups.size()) return std::nullopt;
        if (groups[static_cast<std::size_t>(r.group)].label != r.groupLabel) return std::nullopt;
        if (r.seed < plan.firstSeed || r.seed > plan.lastSeed) return std::nullopt;
        return static_cast<std::size_t>(r.group);
    };

    // First pass: the prices the runs paid.
    for (const RunRecord& r : records) {
        const auto g = ofGroup(r);
        if (!g || !r.played) continue;
        for (const Purchase& p : r.purchases) {
            if (p.currency != "coins") continue;  // the kitten shop's money is not the balance
            const auto key = std::make_pair(p.shop, p.item);
            // emplace does nothing for a known key, so the first price seen stays: after 300, a
            // later purchase at 350 leaves 300. It also puts each weapon into the order once.
            if (weapons[*g].emplace(key, WeaponSamples{p.price, {}, {}}).second)
                weaponOrder[*g].push_back(key);
        }
    }
    for (const RunRecord& r : records) {
        const auto g = ofGroup(r);
        if (!g) continue;
        GroupStats& s = out[*g];
        ++s.runs;
        s.failed += r.failed;
        s.finished += r.exit && *r.exit == 0;
        walls[*g].push_back(r.wallSeconds);
        if (!r.played) continue;
        ++s.played;
        for (const LevelResult& l : r.levels) {
            LevelSamples& ls = levels[*g][l.level];
            ++ls.runs;
            ls.cleared += l.cleared;
            ls.gameOvers += l.gameOvers;
            ls.runsWithGameOver += l.gameOvers > 0;
            ls.coins.push_back(l.coinsAtEnd);
            ls.seconds.push_back(l.gameSeconds);
            int watched = 0, paid = 0;
            // A video watched after level 3 belongs to level 4, the one it comes before. If the
            // run has no result for that level, the video is not counted in this table.
            for (const Video& v : r.videos)
                if (v.afterLevel + 1 == l.level) ++watched, paid += v.paid;
            ls.runsWatching += watched > 0;
            ls.videos += watched;
            // Runs without a video add a 0, so the spread is over all runs of the level, not just
            // those watching.
            ls.videoCoins.push_back(paid);
        }
        // Goes over the weapons bought by anyone in the group, so a run that could afford one
        // without buying it still counts; this is why the prices need a pass of their own. With a
        // price of 300 and 120, 280 and 340 coins after levels 1 to 3, the sample is 3.
        for (auto& [key, w] : weapons[*g]) {
            for (const LevelResult& l : r.levels)
                if (l.coinsAtEnd >= w.price) {
                    w.affordable.push_back(l.level);
                    break;
                }
            for (const Purchase& p : r.purchases)
                if (p.currency == "coins" && p.shop == key.first && p.item == key.second) {
                    w.bought.push_back(p.afterLevel);
                    break;
                }
        }
    }
    for (std::size_t g = 0; g < groups.size(); ++g) {
        GroupStats& s = out[g];
        s.wallSeconds = spreadOf(walls[g]);
        for (const auto& [number, ls] : levels[g]) {
            LevelRow row;
            row.level = number;
            row.runs = ls.runs;
            row.cleared = ls.cleared;
            row.coins = spreadOf(ls.coins);
            row.seconds = spreadOf(ls.seconds);
            row.gameOvers = ls.gameOvers;
            row.runsWithGameOver = ls.runsWithGameOver;
            // Counts runs, not game overs: if 2 of 8 runs had game overs, one of them three times,
            // the rate is 0.25 while gameOvers is 4.
            row.gameOverRate = ls.runs ? static_cast<double>(ls.runsWithGameOver) / ls.runs : 0;
            s.levels.push_back(row);
            s.videos.push_back(
                {number, ls.runs, ls.runsWatching, ls.videos, spreadOf(ls.videoCoins)});
        }
        for (const auto& key : weaponOrder[g]) {
            const WeaponSamples& w = weapons[g][key];
            WeaponRow row;
            row.shop = key.first;
            row.item = key.second;
            row.price = w.price;
            row.runs = s.played;
            row.affordableRuns = static_cast<int>(w.affordable.size());
            row.affordableAfter = spreadOf(w.affordable);
            row.boughtRuns = static_cast<int>(w.bought.size());
            row.boughtAfter = spreadOf(w.bought);
            s.weapons.push_back(row);
        }
        // A table a person reads: shop by shop, cheapest first.
        std::stable_sort(s.weapons.begin(), s.weapons.end(),
                         [](const WeaponRow& a, const WeaponRow& b) {
                             if (a.shop != b.shop) return a.shop < b.shop;
                             if (a.price != b.price) return a.price < b.price;
                             return a.item < b.item;
                         });
    }
    return out;
}

// Quotes a field that holds a separator, a quote or a line break, or starts with a space, and
// doubles inner quotes: a"b becomes "a""b".
std::string csvField(const std::string& s) {
    if (s.find_first_of(",\"\n\r") == std::string::npos && (s.empty() || s.front() != ' '))
        return s;
    std::string q = "\"";
    for (char c : s) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + "\"";
}

void writeSummaryCsv(const std::vector<GroupStats>& stats, std::ostream& out, bool videos) {
    out << "group,level,runs,cleared,coins_p10,coins_median,coins_p90,game_seconds_p10,"
           "game_seconds_median,game_seconds_p90,game_overs,game_over_rate\n";
    for (const GroupStats& g : stats)
        for (const LevelRow& l : g.levels)
            out << csvField(g.group.label) << ',' << l.level << ',' << l.runs << ',' << l.cleared
                << ',' << spreadFields(l.coins, l.runs, 1) << ','
                << spreadFields(l.seconds, l.runs, 2) << ',' << l.gameOvers << ','
                << fixed(l.gameOverRate, 3) << '\n';
    out << "\ngroup,shop,weapon,price,runs,affordable_runs,affordable_after_level_p10,"
           "affordable_after_level_median,affordable_after_level_p90,bought_runs,"
           "bought_after_level_p10,bought_after_level_median,bought_after_level_p90\n";
    for (const GroupStats& g : stats)
        for (const WeaponRow& w : g.weapons)
            out << csvField(g.group.label) << ',' << csvField(w.shop) << ',' << csvField(w.item)
                << ',' << w.price << ',' << w.runs << ',' << w.affordableRuns << ','
                << spreadFields(w.affordableAfter, w.affordableRuns, 1) << ',' << w.boughtRuns
                << ',' << spreadFields(w.boughtAfter, w.boughtRuns, 1) << '\n';
    if (!videos) return;
    out << "\ngroup,level,runs,runs_watching,videos,videos_per_run,video_coins_p10,"
           "video_coins_median,video_coins_p90\n";
    for (const GroupStats& g : stats)
        for (const VideoRow& v : g.videos)
            out << csvField(g.group.label) << ',' << v.level << ',' << v.runs << ','
                << v.runsWatching << ',' << v.videos << ','
                << fixed(v.runs ? static_cast<double>(v.videos) / v.runs : 0, 2) << ','
                << spreadFields(v.coins, v.runs, 1) << '\n';
}

}  // namespace pounce::app::sweep
