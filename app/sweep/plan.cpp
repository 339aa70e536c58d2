/*
 * Turns the text of the sweep options into a plan, and a plan into numbered runs. The values of
 * the axes multiply into groups, each group is played with each seed, and a run is known by a
 * single number from which runAt finds its group and seed. Shards cut that range of numbers into
 * slices, so separate processes agree on who plays what without talking to each other. planJson
 * and planFromJson carry the plan through a file. The numbering must stay stable, because recorded
 * runs are matched to it when a sweep resumes or is merged.
 */
#include "sweep/plan.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>

#include <fmt/format.h>

#include "driver_settings.h"

namespace pounce::app::sweep {

namespace {

namespace fs = std::filesystem;

// Runs of one sweep, at most: far beyond what any machine plays, and well inside size_t.
constexpr std::uint64_t kMaxRuns = 100'000'000;

bool parseWhole(const std::string& text, std::uint64_t& out) {
    // 19 digits at most, since the largest such number, 9999999999999999999, still fits in 64 bits
    // and stoull cannot overflow. Signs and spaces are refused.
    if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != text.npos)
        return false;
    out = std::stoull(text);
    return true;
}

}  // namespace

std::vector<Group> groupsOf(const Plan& plan) {
    std::vector<Group> groups;
    // Starts at 1, so a plan without axes still has one group, the one labelled "base" below.
    std::size_t total = 1;
    for (const Axis& a : plan.axes)
        total *= a.values.size();
    for (std::size_t g = 0; g < total; ++g) {
        Group group;
        group.index = static_cast<int>(g);
        std::size_t rest = g;
        std::vector<std::size_t> pick(plan.axes.size());
        // Reads g as a number with one digit per axis, the last axis changing fastest. With axes
        // of 2 and 3 values, g = 4 gives 4 % 3 = 1 for the second axis, then 1 % 2 = 1 for the
        // first. Another order would renumber the groups.
        for (std::size_t a = plan.axes.size(); a-- > 0;) {
            pick[a] = rest % plan.axes[a].values.size();
            rest /= plan.axes[a].values.size();
        }
        for (std::size_t a = 0; a < plan.axes.size(); ++a) {
            const Axis& axis = plan.axes[a];
            const std::string& value = axis.values[pick[a]];
            if (axis.driver)
                group.driver.emplace_back(axis.target, value);
            else
                group.sets.push_back(axis.target + "=" + value);
            // Recorded with each run and compared in recordsOf, so changing this format would make
            // older records look foreign.
            group.label += (a ? "; " : "") + axis.target + "=" + value;
        }
        if (group.label.empty()) group.label = "base";
        groups.push_back(std::move(group));
    }
    return groups;
}

std::size_t runCount(const Plan& plan) {
    std::size_t groups = 1;
    for (const Axis& a : plan.axes)
        groups *= a.values.size();
    return groups * static_cast<std::size_t>(plan.seedCount());
}

// Seeds change fastest: with seeds 1..100, run 250 is group 250 / 100 = 2 and seed 1 + 50 = 51.
PlannedRun runAt(const Plan& plan, std::size_t i) {
    const auto seeds = static_cast<std::size_t>(plan.seedCount());
    return {static_cast<int>(i / seeds), plan.firstSeed + i % seeds};
}

// Multiplies before dividing, so each slice begins where the one before it ends and no run is lost
// or shared. Ten runs in three slices give [0, 3), [3, 6) and [6, 10): the remainder is spread by
// the rounding.
std::size_t Shard::begin(std::size_t runs) const {
    return runs * static_cast<std::size_t>(index - 1) / static_cast<std::size_t>(count);
}
std::size_t Shard::end(std::size_t runs) const {
    return runs * static_cast<std::size_t>(index) / static_cast<std::size_t>(count);
}

Result<void> parseSeeds(const std::string& text, Plan& plan) {
    const auto dots = text.find("..");
    std::uint64_t a = 0, b = 0;
    // A single number stands for a range of one, so "7" means 7..7. Anything after the first ".."
    // must be all digits, so "1..2..3" fails.
    const bool ok = dots == std::string::npos ? parseWhole(text, a) && (b = a, true)
                                              : parseWhole(text.substr(0, dots), a) &&
                                                    parseWhole(text.substr(dots + 2), b);
    if (!ok)
        return failure(
            fmt::format("--seeds: \"{}\" is not A..B (whole numbers, as in 1..100)", text));
    // Tested before the subtraction below, which would wrap around if b were less than a.
    if (b < a)
        return failure(
            fmt::format("--seeds: {}..{} runs backwards; the first seed comes first", a, b));
    // The range includes both ends, so it holds b - a + 1 seeds; 1..100000000 is the largest range
    // starting at 1 that passes.
    if (b - a >= kMaxRuns)
        return failure(fmt::format("--seeds: {}..{} is more than {} seeds", a, b, kMaxRuns));
    plan.firstSeed = a;
    plan.lastSeed = b;
    return {};
}

bool hasDriverAxes(const Plan& plan) {
    return std::any_of(plan.axes.begin(), plan.axes.end(), [](const Axis& a) { return a.driver; });
}

// The driver flag is not set here; `option` only shapes the error messages.
Result<Axis> parseAxis(const std::string& text, const std::string& option) {
    const auto eq = text.find('=');
    if (eq == std::string::npos || eq == 0) {
        return failure(option == "--set" ? fmt::format("--set {}: expected TARGET=VALUE or "
                                                       "TARGET=V1,V2,... (as in "
                                                       "weaponPannel.NeedScore[4]=450,600)",
                                                       text)
                                         : fmt::format("{} {}: expected NAME=V1,V2,... (as in "
                                                       "videos=never,when-short)",
                                                       option, text));
    }
    // Splits at the first "=", so later ones belong to the value: "x=a=b" has the target x and the
    // value "a=b".
    Axis axis;
    axis.target = text.substr(0, eq);
    std::string value;
    int depth = 0;
    bool quoted = false;
    const std::string values = text.substr(eq + 1);
    // Commas separate values only outside quotes and brackets, so "x=[1,2],3" gives "[1,2]" and
    // "3". Quotes and brackets stay in the value.
    for (std::size_t i = 0; i < values.size(); ++i) {
        const char c = values[i];
        if (quoted) {
            value += c;
            // Takes the escaped character along with its backslash, so \" does not end the quoted
            // part.
            if (c == '\\' && i + 1 < values.size())
                value += values[++i];
            else if (c == '"')
                quoted = false;
            continue;
        }
        if (c == '"') {
            quoted = true;
        } else if (c == '[' || c == '{') {
            // Square and curly brackets share one depth count and are not matched by kind; a
            // closing one at depth 0 is taken as a plain character.
            ++depth;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        } else if (c == ',' && depth == 0) {
            axis.values.push_back(value);
            value.clear();
            continue;
        }
        value += c;
    }
    // The last value has no comma after it. This also means that the list is never empty: "x="
    // gives one empty value.
    axis.values.push_back(value);
    // A repeated value would make two groups with the same settings and the same label.
    for (std::size_t i = 0; i < axis.values.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (axis.values[i] == axis.values[j])
                return failure(fmt::format("{} {}: the value {} is given twice", option, text,
                                           axis.values[i]));
    return axis;
}

Result<Shard> parseShard(const std::string& text) {
    const auto slash = text.find('/');
    std::uint64_t k = 0, n = 0;
    // The limit of 1000000 on N, and K no larger than N, let both be cast to int without loss.
    if (slash == std::string::npos || !parseWhole(text.substr(0, slash), k) ||
        !parseWhole(text.substr(slash + 1), n) || n == 0 || k == 0 || k > n || n > 1000000) {
        return failure(
            fmt::format("--shard: \"{}\" is not K/N with 1 <= K <= N (as in 2/8)", text));
    }
    return Shard{static_cast<int>(k), static_cast<int>(n)};
}

// Also the test of whether two sweeps are the same, in prepareFolder and mergeFolders, so a new
// field here makes older folders differ from new plans.
nlohmann::json planJson(const Plan& s) {
    nlohmann::json axes = nlohmann::json::array(), driver = nlohmann::json::array();
    // Axes go into two lists by kind, each in plan order. How the two kinds were interleaved is
    // not stored: planFromJson puts the "sets" axes first and the driver axes after them.
    for (const Axis& a : s.axes)
        (a.driver ? driver : axes).push_back({{"target", a.target}, {"values", a.values}});
    nlohmann::json j = {
        {"seeds", {s.firstSeed, s.lastSeed}},
        {"levels", s.levels},
        {"frame_time", s.frameTime ? nlohmann::json(*s.frameTime) : nlohmann::json()},
        {"content", s.contentDir},
        {"content_fingerprint", s.contentFingerprint},
        {"sets", axes}};
    // Only where the driver is an axis: a sweep without one describes itself as it always has,
    // so its folders resume and merge as before.
    if (!driver.empty()) j["driver"] = driver;
    return j;
}

std::optional<Plan> planFromJson(const nlohmann::json& j, std::string& error) {
    Plan s;
    // at() and get() throw on a missing key or a wrong type, so one handler covers a malformed
    // description of any shape.
    try {
        s.firstSeed = j.at("seeds").at(0).get<std::uint64_t>();
        s.lastSeed = j.at("seeds").at(1).get<std::uint64_t>();
        s.levels = j.at("levels").get<int>();
        if (!j.at("frame_time").is_null()) s.frameTime = j.at("frame_time").get<double>();
        s.contentDir = j.at("content").get<std::string>();
        s.contentFingerprint = j.at("content_fingerprint").get<std::string>();
        for (const auto& a : j.at("sets"))
            s.axes.push_back({a.at("target").get<std::string>(),
                              a.at("values").get<std::vector<std::string>>()});
        if (j.contains("driver"))
            for (const auto& a : j.at("driver"))
                s.axes.push_back({a.at("target").get<std::string>(),
                                  a.at("values").get<std::vector<std::string>>(), true});
    } catch (const nlohmann::json::exception& e) {
        // The parser's words without its own tag ("[json.exception.out_of_range.403] ").
        std::string why = e.what();
        if (why.rfind("[json.", 0) == 0 && why.find("] ") != std::string::npos)
            why.erase(0, why.find("] ") + 2);
        error = "not a sweep's description: " + why;
        return std::nullopt;
    }
    // The order of the first two tests matters: the subtraction is reached only when the last seed
    // is not below the first.
    if (s.lastSeed < s.firstSeed || s.lastSeed - s.firstSeed >= kMaxRuns || s.levels < 1) {
        error = "not a sweep's description: its seeds or levels are out of range";
        return std::nullopt;
    }
    for (const Axis& a : s.axes) {
        // An empty list would bring the number of groups, and with it the number of runs, to zero.
        if (a.values.empty()) {
            error = "not a sweep's description: a value list is empty";
            return std::nullopt;
        }
        // Scratch settings: each driver value is applied only to learn whether setDriver accepts
        // it. Values of the other axes are not checked here.
        DriverSettings unused;
        for (const std::string& v : a.values)
            if (auto set = a.driver ? setDriver(unused, a.target, v) : Result<void>(); !set) {
                error = "not a sweep's description: " + set.error();
                return std::nullopt;
            }
    }
    return s;
}

}  // namespace pounce::app::sweep
