/*
 * Turns the summary of one played run into a RunRecord and keeps such records as text, one JSON
 * object per line. readSummary fills the record from the game's own summary, folding repeated
 * attempts at a level into one entry. recordJson and recordFromJson are the two halves of the
 * stored format, so a key changed in one has to change in the other. RecordLog appends records one
 * at a time as they come, while writeRecords writes a whole list at once. readRecords takes either
 * back, setting aside lines that don't parse or hold impossible figures, and sortRecords restores
 * the sweep's order.
 */
#include "sweep/record.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "engine/short_text.h"
#include "sweep/safe_output.h"

namespace pounce::app::sweep {

namespace {

using nlohmann::json;

// Lenient on purpose: a missing key, or a value that is not an integer (3.0 counts as a float),
// gives 0. The contains test must come first, because [] on a const json may not be used with an
// absent key.
int intOf(const json& j, const char* key) {
    return j.contains(key) && j[key].is_number_integer() ? j[key].get<int>() : 0;
}

// Writes all of `text`, retrying short writes; one call for a line that fits the pipe buffer,
// so that lines of a stopped sweep are whole or absent.
bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // Each turn goes on where the last write stopped: if 300 of 500 bytes went out, the next
        // call offers the remaining 200. An interrupted call is repeated, and a result of 0 counts
        // as failure so that the loop cannot spin without progress.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A record is read back as input: figures a run cannot have (a count below 0, a level before
// the first, a time that is not a finite number from 0) make it no record.
std::optional<std::string> outOfRange(const RunRecord& r) {
    auto count = [](const char* name, long long v) -> std::optional<std::string> {
        if (v < 0) return fmt::format("\"{}\": {} is below 0", name, v);
        return std::nullopt;
    };
    auto seconds = [](const char* name, double v) -> std::optional<std::string> {
        // The isfinite test is needed beside the comparison, since NaN < 0 is false and NaN would
        // otherwise pass.
        if (!std::isfinite(v) || v < 0)
            return fmt::format("\"{}\": {} is not a time from 0 seconds", name, v);
        return std::nullopt;
    };
    std::optional<std::string> why;
    // Keeps only the first complaint; later ones are dropped, so the order of the calls below
    // decides which one is reported.
    auto check = [&why](std::optional<std::string> w) {
        if (!why) why = std::move(w);
    };
    check(count("group_index", r.group));
    check(seconds("wall_seconds", r.wallSeconds));
    if (r.signal) check(count("signal", *r.signal));
    if (r.exit) check(count("exit", *r.exit));
    check(count("levels_cleared", r.levelsCleared));
    check(count("game_overs", r.gameOvers));
    check(count("kills", r.kills));
    check(count("coins", r.coins));
    check(count("ads_shown", r.adsShown));
    for (const LevelResult& l : r.levels) {
        if (l.level < 1) check(fmt::format("a level numbered {}: levels count from 1", l.level));
        check(count("levels[].game_overs", l.gameOvers));
        check(count("levels[].kills", l.kills));
        check(count("levels[].coins_at_end", l.coinsAtEnd));
        check(seconds("levels[].game_seconds", l.gameSeconds));
    }
    for (const Purchase& p : r.purchases) {
        // A price or an after_level of 0 is allowed; the latter is a purchase made before any
        // level was cleared.
        check(count("purchases[].price", p.price));
        check(count("purchases[].after_level", p.afterLevel));
    }
    for (const Video& v : r.videos) {
        check(count("videos[].paid", v.paid));
        check(count("videos[].after_level", v.afterLevel));
    }
    return why;
}

}  // namespace

Result<void> readSummary(const json& s, RunRecord& r) {
    // The shape is checked before anything is assigned, so on failure the record is left as the
    // caller passed it.
    if (!s.is_object() || !s.contains("levels") || !s["levels"].is_array() ||
        !s.contains("purchases") || !s["purchases"].is_array())
        return failure("the run's summary has no levels or purchases");
    r.played = true;
    r.levelsCleared = intOf(s, "levels_cleared");
    r.gameOvers = intOf(s, "game_overs");
    r.kills = intOf(s, "kills");
    r.coins = intOf(s, "coins");
    r.adsShown = intOf(s, "ads_shown");
    r.levels.clear();
    // The summary lists attempts, and the record wants one entry per level number, in order of
    // first appearance. A level 3 lost with 5 kills and then cleared with 7 becomes a single
    // entry: cleared, 1 game over, 12 kills.
    for (const json& attempt : s["levels"]) {
        if (!attempt.is_object()) continue;
        const int number = intOf(attempt, "level");
        auto it = std::find_if(r.levels.begin(), r.levels.end(),
                               [&](const LevelResult& l) { return l.level == number; });
        if (it == r.levels.end()) {
            r.levels.push_back({});
            // push_back may move the vector's storage, so the iterator is taken afresh.
            it = r.levels.end() - 1;
            it->level = number;
        }
        const std::string result = attempt.value("result", "");
        // Once cleared, a level stays cleared, whatever a later attempt at it brought.
        it->cleared = it->cleared || result == "cleared";
        it->gameOvers += result == "game over";
        it->kills += intOf(attempt, "kills");
        // Overwritten, not summed: the coins are those held after the last attempt listed.
        it->coinsAtEnd = intOf(attempt, "coins_at_end");
        if (attempt.contains("game_seconds") && attempt["game_seconds"].is_number())
            it->gameSeconds += attempt["game_seconds"].get<double>();
    }
    // Adding up attempts leaves binary tails: 0.1 + 0.2 gives 0.30000000000000004, which rounding
    // to four decimals turns back into 0.3.
    for (LevelResult& l : r.levels)  // to the summary's own precision, as a record keeps it
        l.gameSeconds = std::round(l.gameSeconds * 1e4) / 1e4;
    r.purchases.clear();
    for (const json& p : s["purchases"]) {
        if (!p.is_object()) continue;
        r.purchases.push_back({p.value("scene", ""), p.value("item", ""), intOf(p, "price"),
                               p.value("currency", "coins"), intOf(p, "levels_cleared_before")});
    }
    // Without a driver object this becomes a null json, which recordJson recognises by is_object
    // and leaves out.
    r.driver = s.contains("driver") && s["driver"].is_object() ? s["driver"] : json();
    // Tells a summary that has no list of videos from one whose list is empty; recordJson keeps
    // the difference by writing the key only in the second case.
    r.videosTold = s.contains("videos") && s["videos"].is_array();
    r.videos.clear();
    if (r.videosTold)
        for (const json& v : s["videos"])
            if (v.is_object())
                r.videos.push_back(
                    {v.value("scene", ""), intOf(v, "paid"), intOf(v, "levels_cleared_before")});
    return {};
}

json recordJson(const RunRecord& r) {
    // "exit" is written even when there is no exit code, as null, because recordFromJson demands
    // the key. "signal" and "timed_out" are left out when they do not apply, and "reason" goes in
    // only for a failed run.
    json j = {{"group", r.groupLabel},
              {"group_index", r.group},
              {"seed", r.seed},
              {"exit", r.exit ? json(*r.exit) : json()},
              {"failed", r.failed}};
    if (r.signal) j["signal"] = *r.signal;
    if (r.timedOut) j["timed_out"] = true;
    if (r.failed) j["reason"] = r.reason;
    j["played"] = r.played;
    // A run that was not played stores no figures at all, rather than zeros that would look like
    // results; recordFromJson skips the same keys.
    if (r.played) {
        j["levels_cleared"] = r.levelsCleared;
        j["game_overs"] = r.gameOvers;
        j["kills"] = r.kills;
        j["coins"] = r.coins;
        j["ads_shown"] = r.adsShown;
        json levels = json::array();
        for (const LevelResult& l : r.levels)
            levels.push_back({{"level", l.level},
                              {"cleared", l.cleared},
                              {"game_overs", l.gameOvers},
                              {"kills", l.kills},
                              {"coins_at_end", l.coinsAtEnd},
                              {"game_seconds", l.gameSeconds}});
        j["levels"] = levels;
        json bought = json::array();
        for (const Purchase& p : r.purchases)
            bought.push_back({{"shop", p.shop},
                              {"item", p.item},
                              {"price", p.price},
                              {"currency", p.currency},
                              {"after_level", p.afterLevel}});
        j["purchases"] = bought;
        if (r.driver.is_object()) j["driver"] = r.driver;
        if (r.videosTold) {
            json videos = json::array();
            for (const Video& v : r.videos)
                videos.push_back(
                    {{"shop", v.shop}, {"paid", v.paid}, {"after_level", v.afterLevel}});
            j["videos"] = videos;
        }
    }
    // Rounded to milliseconds: 1.23456 is stored as 1.235.
    j["wall_seconds"] = std::round(r.wallSeconds * 1e3) / 1e3;
    return j;
}

Result<RunRecord> recordFromJson(const json& j) {
    RunRecord r;
    // Stricter than readSummary: at() throws on a missing key and get() on a value of the wrong
    // kind, and the catch below turns either into a failure. Only keys read with value() or tested
    // with contains() may be absent.
    try {
        r.groupLabel = j.at("group").get<std::string>();
        r.group = j.at("group_index").get<int>();
        r.seed = j.at("seed").get<std::uint64_t>();
        if (!j.at("exit").is_null()) r.exit = j.at("exit").get<int>();
        if (j.contains("signal")) r.signal = j.at("signal").get<int>();
        r.timedOut = j.value("timed_out", false);
        r.failed = j.at("failed").get<bool>();
        r.reason = j.value("reason", "");
        r.played = j.at("played").get<bool>();
        if (r.played) {
            r.levelsCleared = j.at("levels_cleared").get<int>();
            r.gameOvers = j.at("game_overs").get<int>();
            r.kills = j.at("kills").get<int>();
            r.coins = j.at("coins").get<int>();
            r.adsShown = j.at("ads_shown").get<int>();
            for (const json& l : j.at("levels"))
                r.levels.push_back({l.at("level").get<int>(), l.at("cleared").get<bool>(),
                                    l.at("game_overs").get<int>(), l.at("kills").get<int>(),
                                    l.at("coins_at_end").get<int>(),
                                    l.at("game_seconds").get<double>()});
            for (const json& p : j.at("purchases"))
                r.purchases.push_back({p.at("shop").get<std::string>(),
                                       p.at("item").get<std::string>(), p.at("price").get<int>(),
                                       p.value("currency", "coins"),
                                       p.at("after_level").get<int>()});
            if (j.contains("driver")) r.driver = j.at("driver");
            r.videosTold = j.contains("videos");
            if (r.videosTold)
                for (const json& v : j.at("videos"))
                    r.videos.push_back({v.at("shop").get<std::string>(), v.at("paid").get<int>(),
                                        v.at("after_level").get<int>()});
        }
        r.wallSeconds = j.at("wall_seconds").get<double>();
    } catch (const json::exception& e) {
        // The parser's words without its own tag ("[json.exception.type_error.302] ").
        const std::string what = e.what();
        const auto tag = what.find("] ");
        return failure(tag == std::string::npos ? what : what.substr(tag + 2));
    }
    // Runs after parsing, since figures of the right type can still be impossible, such as -1
    // kills.
    if (auto why = outOfRange(r)) return failure(*why);
    return r;
}

std::vector<RunRecord> readRecords(const std::string& path, int& unreadable,
                                   std::vector<std::string>* bad) {
    // A file that cannot be opened gives an empty list with `unreadable` at 0, just as an empty
    // file does.
    std::vector<RunRecord> out;
    unreadable = 0;
    std::ifstream in(path);
    std::string line;
    // The number goes up for blank lines too, so that a reported position matches what an editor
    // shows.
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty()) continue;
        // With exceptions switched off, broken text comes back as a discarded value, so one bad
        // line does not end the reading.
        const json j = json::parse(line, nullptr, false);
        auto r = j.is_discarded()
                     ? Result<RunRecord>(
                           failure("not a whole line of JSON (cut short when a sweep stopped?)"))
                     : recordFromJson(j);
        if (r) {
            out.push_back(std::move(*r));
            continue;
        }
        ++unreadable;
        if (bad) bad->push_back(fmt::format("{}:{}: {}", path, number, printable(r.error())));
    }
    return out;
}

bool writeRecords(const std::string& path, const std::vector<RunRecord>& records,
                  std::string* why) {
    // dump() without an indent escapes line breaks inside strings, so each record takes exactly
    // one line, which readRecords relies on.
    std::string text;
    for (const RunRecord& r : records)
        text += recordJson(r).dump() + "\n";
    // The result holds a reason only when writing failed; `why` is not touched on success.
    auto error = writeOutput(path, text);
    if (error && why) *why = *error;
    return !error;
}

Result<void> RecordLog::open(const std::string& path) {
    // O_APPEND puts each write at the file's end, so records already there are kept. O_NOFOLLOW
    // makes the open fail if the path's last part is a symbolic link, and O_CLOEXEC keeps the
    // descriptor out of programs started later.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ < 0) return failure(fmt::format("cannot write {}: {}", path, std::strerror(errno)));
    return {};
}

bool RecordLog::append(const RunRecord& r) {
    // Nothing is buffered in the process: the line has been handed to the kernel before this
    // returns true, so it survives if the sweep is killed afterwards. After a failed open the
    // result is false.
    return fd_ >= 0 && writeAll(fd_, recordJson(r).dump() + "\n");
}

RecordLog::~RecordLog() {
    if (fd_ >= 0) ::close(fd_);
}

void sortRecords(std::vector<RunRecord>& records) {
    // Group first, then seed, which is the order the plan gives its runs. Being stable, the sort
    // leaves records of the same group and seed in the order they were read.
    std::stable_sort(records.begin(), records.end(), [](const RunRecord& a, const RunRecord& b) {
        return a.group != b.group ? a.group < b.group : a.seed < b.seed;
    });
}

}  // namespace pounce::app::sweep
