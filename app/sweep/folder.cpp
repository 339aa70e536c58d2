/*
 * Ties a folder on disk to one sweep and keeps its files in step with that sweep. prepareFolder
 * makes the folder, takes its lock, then either writes the description or compares the one it
 * finds with the plan asked for. Later, recordsOf reads the run log back and sifts it against the
 * plan, and writeResults turns the records into the summary and the report. Two sweeps count as
 * the same when the JSON built from their plans and shards is equal, so whatever changes that JSON
 * also decides which folders can be resumed.
 */
#include "sweep/folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <fmt/format.h>

#include "sweep/report.h"
#include "sweep/safe_output.h"
#include "sweep/stats.h"

namespace pounce::app::sweep {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// An absent shard becomes null rather than a missing key, so a whole sweep and a slice compare as
// different.
json descriptionJson(const Plan& plan, const std::optional<Shard>& shard) {
    return {{"sweep", planJson(plan)},
            {"shard", shard ? json::array({shard->index, shard->count}) : json()}};
}

std::string shardName(const std::optional<Shard>& s) {
    return s ? fmt::format("slice {}/{} of a sweep", s->index, s->count) : "a whole sweep";
}

}  // namespace

// The folder has to exist already, since open makes the lock file but not its parent;
// prepareFolder creates it first.
Result<void> lockFolder(const std::string& dir) {
    static std::set<std::string> held;  // folders this process locked already
    // The canonical path is the key, so "out" and "./out" count as one folder.
    const std::string path = (fs::weakly_canonical(fs::path(dir)) / ".lock").string();
    // flock belongs to the open descriptor, so a second open in this process would be refused by
    // the process's own first lock. The set turns a repeated call into a success instead.
    if (held.count(path)) return {};
    // O_CLOEXEC keeps the descriptor out of programs started later; a child that inherited it
    // would keep the folder locked after this process ended.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (fd >= 0) ::close(fd);
        return failure(fmt::format("--out: another sweep is writing into {} now", dir));
    }
    held.insert(path);
    return {};  // the descriptor stays open, and the lock held, until the process ends
}

Result<void> prepareFolder(const std::string& dir, const Plan& plan,
                           const std::optional<Shard>& shard) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        return failure(fmt::format("--out: cannot make the folder {}: {}", dir, ec.message()));
    }
    // Locked before the description is looked for, so two sweeps starting together cannot both
    // find none and both write their own.
    if (auto locked = lockFolder(dir); !locked) return locked;
    const fs::path file = fs::path(dir) / kDescriptionFile;
    const json wanted = descriptionJson(plan, shard);
    if (fs::exists(file)) {
        auto held = readDescription(dir);
        if (!held)
            return failure(fmt::format("--out: {} is not a sweep's folder ({}: {})", dir,
                                       file.string(), held.error()));
        // The description is rebuilt from the parsed plan instead of comparing file text, so
        // spacing and key order in the file do not matter.
        const json heldJson = descriptionJson(held->plan, held->shard);
        if (heldJson != wanted) {
            std::string what = "its seeds, levels, content, --set or --driver values differ";
            // Equal sweeps with unequal JSON can differ in the shard alone, so the message names
            // the two slices.
            if (heldJson["sweep"] == wanted["sweep"])
                what = fmt::format("it holds {}, not {}", shardName(held->shard), shardName(shard));
            else if (held->plan.contentFingerprint != plan.contentFingerprint &&
                     held->plan.contentDir == plan.contentDir)
                what = "the content folder changed since its runs were recorded";
            return failure(
                fmt::format("--out: {} holds another sweep ({}); give another --out, or "
                            "remove the folder to start again",
                            dir, what));
        }
        return {};
    }
    // Runs without a description cannot be tied to a plan, so they are refused rather than adopted
    // by the new sweep.
    if (fs::exists(fs::path(dir) / kRecordsFile)) {
        return failure(fmt::format("--out: {} has runs but no {}; it is not a sweep's folder", dir,
                                   kDescriptionFile));
    }
    if (auto why = writeOutput(file, wanted.dump(2) + "\n")) return failure("--out: " + *why);
    return {};
}

Result<FolderDescription> readDescription(const std::string& dir) {
    std::ifstream in(fs::path(dir) / kDescriptionFile);
    // Messages from here leave out the folder's name, because callers put it in front.
    if (!in) {
        std::error_code ec;
        return failure(
            fs::is_directory(dir, ec)
                ? fmt::format("no {} in it: it is not a sweep's folder", kDescriptionFile)
                : "no such folder");
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // With exceptions off, malformed text comes back as a discarded value, which the next test
    // catches.
    const json j = json::parse(ss.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("sweep")) {
        return failure(fmt::format("{} is not JSON of a sweep", kDescriptionFile));
    }
    std::string error;
    auto plan = planFromJson(j["sweep"], error);
    if (!plan) return failure(error);
    FolderDescription d{*plan, std::nullopt};
    if (j.contains("shard") && !j["shard"].is_null()) {
        const json& s = j["shard"];
        // The types are checked before the numbers are read. 1 <= K <= N matters to Shard::begin
        // and Shard::end, which subtract 1 from K and divide by N.
        if (!s.is_array() || s.size() != 2 || !s[0].is_number_integer() ||
            !s[1].is_number_integer() || s[0].get<int>() < 1 || s[0].get<int>() > s[1].get<int>()) {
            return failure("its shard is not [K, N]");
        }
        d.shard = Shard{s[0].get<int>(), s[1].get<int>()};
    }
    return d;
}

std::vector<RunRecord> recordsOf(const std::string& dir, const Plan& plan, std::size_t begin,
                                 std::size_t end, int& unreadable, std::vector<std::string>* bad) {
    const auto all = readRecords((fs::path(dir) / kRecordsFile).string(), unreadable, bad);
    const std::vector<Group> groups = groupsOf(plan);
    const auto seeds = static_cast<std::size_t>(plan.seedCount());
    std::map<std::size_t, RunRecord> byRun;
    for (const RunRecord& r : all) {
        // The sign is tested before the cast, and the seed bounds keep the subtraction below from
        // wrapping. The label must match too, so a record whose group number now means other
        // settings is left out.
        if (r.group < 0 || static_cast<std::size_t>(r.group) >= groups.size() ||
            groups[static_cast<std::size_t>(r.group)].label != r.groupLabel ||
            r.seed < plan.firstSeed || r.seed > plan.lastSeed)
            continue;
        // The inverse of runAt: with seeds 1..100, group 2 and seed 51 give 2 * 100 + 50 = 250.
        const std::size_t i = static_cast<std::size_t>(r.group) * seeds +
                              static_cast<std::size_t>(r.seed - plan.firstSeed);
        // Assignment lets a later line for the same run replace an earlier one, and the map's
        // order by run number becomes the order of the result.
        if (i >= begin && i < end) byRun[i] = r;
    }
    std::vector<RunRecord> out;
    for (auto& [i, r] : byRun)
        out.push_back(std::move(r));
    return out;
}

bool writeResults(const std::string& dir, const Plan& plan, const std::vector<RunRecord>& records,
                  const std::string& timing, std::ostream& out, std::ostream& err) {
    const fs::path base(dir);
    // A failure here is told but does not stop the rest: the summary and report are made from the
    // records in memory, not from this file.
    if (std::string why; !writeRecords((base / kRecordsFile).string(), records, &why))
        err << "pounce sweep: " << why << "\n";
    const auto stats = computeStats(plan, records);
    {
        // Built in memory first, so writeOutput gets the whole text at once.
        std::ostringstream csv;
        writeSummaryCsv(stats, csv, hasDriverAxes(plan));
        if (auto why = writeOutput(base / kSummaryFile, csv.str())) {
            err << "pounce sweep: " << *why << "\n";
            return false;
        }
    }
    // Holds pointers to the plan, stats and records, which must stay alive until writeReport
    // returns.
    ReportInput in{&plan, &stats, &records, timing};
    if (auto warning = writeReport(dir, in)) err << "pounce sweep: " << *warning << "\n";
    // What a person asked: how far the runs got, and where the rest is.
    for (const GroupStats& g : stats) {
        // Stays 0 when the group has no row for the sweep's last level.
        int cleared = 0;
        for (const LevelRow& l : g.levels)
            if (l.level == plan.levels) cleared = l.cleared;
        out << fmt::format("{}: {} runs, {} cleared level {}, {} failed\n", g.group.label, g.runs,
                           cleared, plan.levels, g.failed);
    }
    out << "results: " << (base / kRecordsFile).string() << ", " << (base / kSummaryFile).string()
        << ", " << (base / kReportFile).string() << "\n";
    return true;
}

}  // namespace pounce::app::sweep
