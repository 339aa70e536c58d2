/*
 * Joins the folders of a sweep's slices into one folder with the results of the whole. It works in
 * stages: the descriptions must agree and cover each slice once, then each slice must hold a
 * record for each of its runs, and only then is the output folder prepared and written. Bad input
 * therefore ends the merge before the output is touched.
 */
#include "sweep/merge.h"

#include <filesystem>
#include <map>

#include <fmt/format.h>

#include "sweep/folder.h"

namespace pounce::app::sweep {

MergeOutcome mergeFolders(const std::vector<std::string>& dirs, const std::string& out,
                          const std::string& timing, std::ostream& stdOut, std::ostream& err) {
    MergeOutcome result;
    // Tells the reason and sets code 2 in one step, so each check can return its result directly.
    auto bad = [&](const std::string& why) {
        err << "pounce sweep merge: " << why << "\n";
        result.code = 2;
        return result;
    };
    if (dirs.empty())
        return bad(
            "give the sweep folders to merge: the --out folder of each slice (pounce sweep "
            "merge part-1 part-2 --out sweep)");
    std::optional<Plan> plan;
    std::string firstDir;
    int count = 0;
    std::map<int, std::string> slices;  // slice number -> folder
    for (const std::string& dir : dirs) {
        auto d = readDescription(dir);
        if (!d) return bad(fmt::format("{}: {}", dir, d.error()));
        // A folder without a shard counts as slice 1/1, so a whole sweep can be merged by itself.
        const Shard shard = d->shard.value_or(Shard{1, 1});
        if (!plan) {
            plan = d->plan;
            firstDir = dir;
            count = shard.count;
        } else if (planJson(d->plan) != planJson(*plan)) {
            return bad(
                fmt::format("{} and {} hold different sweeps (their seeds, levels, content, --set "
                            "or --driver values differ)",
                            firstDir, dir));
        } else if (shard.count != count) {
            return bad(
                fmt::format("{} is a slice of {}, {} of {}", firstDir, count, dir, shard.count));
        }
        // emplace keeps the first folder for a number, which lets the message name both.
        if (!slices.emplace(shard.index, dir).second)
            return bad(fmt::format("{} and {} are both slice {}/{}", slices[shard.index], dir,
                                   shard.index, count));
    }
    std::string missingSlices;
    // readDescription already holds each number within 1..count, so finding all of them here means
    // the slices cover the sweep exactly.
    for (int k = 1; k <= count; ++k)
        if (!slices.count(k))
            missingSlices += fmt::format("{}{}/{}", missingSlices.empty() ? "" : ", ", k, count);
    if (!missingSlices.empty()) return bad("slices missing: " + missingSlices);
    // Compared as canonical paths, so "part-1" and "./part-1" are caught as the same folder; the
    // output need not exist yet.
    for (const auto& [k, dir] : slices)
        if (std::filesystem::weakly_canonical(dir) == std::filesystem::weakly_canonical(out))
            return bad(
                fmt::format("--out {} is one of the slices; merge into another folder", out));

    const std::size_t total = runCount(*plan);
    std::vector<RunRecord> records;
    std::string incomplete;
    for (const auto& [k, dir] : slices) {
        const Shard shard{k, count};
        int unreadable = 0;
        // Reads only the slice's own range. A line that could not be read shows up below as a
        // lacking run.
        auto part = recordsOf(dir, *plan, shard.begin(total), shard.end(total), unreadable);
        const std::size_t planned = shard.end(total) - shard.begin(total);
        // recordsOf gives at most one record per run, so the subtraction cannot go below zero.
        // Shortfalls are gathered over all slices and told together.
        if (part.size() < planned)
            incomplete +=
                fmt::format("{}{} lacks {} of its {} runs", incomplete.empty() ? "" : "; ", dir,
                            planned - part.size(), planned);
        for (RunRecord& r : part)
            records.push_back(std::move(r));
    }
    if (!incomplete.empty()) {
        err << "pounce sweep merge: " << incomplete
            << " (run those slices again: a sweep resumes where it stopped)\n";
        // Code 1, not 2: the folders are good, but runs are still to be played.
        result.code = 1;
        return result;
    }
    // Prepared as a whole sweep, so an output folder that holds a slice or another sweep is
    // refused.
    if (auto ready = prepareFolder(out, *plan, std::nullopt); !ready) return bad(ready.error());
    sortRecords(records);
    if (!writeResults(out, *plan, records, timing, stdOut, err)) return bad("no result written");
    result.runs = records.size();
    for (const RunRecord& r : records)
        result.failed += r.failed;
    result.code = result.failed ? 1 : 0;
    return result;
}

}  // namespace pounce::app::sweep
