/*
 * Turns trace events into narrated lines and running totals, then turns those totals into a JSON
 * summary or a closing line. One listener handles the events, and the last entry of the tally's
 * levels is the attempt that later events update. A level event opens a record; a clear, loss,
 * stall or scene change fills in its closing figures. The tally carries state between events,
 * while coins, scene and clocks are read from the engine at the moment they are needed. The
 * summary functions therefore have to run while the engine still holds the run's final state.
 */
#include "narration.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/engine.h"
#include "engine/scene_manager.h"
#include "game/state/keys.h"

namespace pounce::app {

namespace {

// A missing key gives "", and a value that is not a string gives its JSON text, so a level sent as
// the number 3 reads "3".
std::string str(const nlohmann::json& d, const char* key) {
    if (!d.contains(key)) return "";
    const auto& v = d[key];
    return v.is_string() ? v.get<std::string>() : v.dump();
}

// Anything missing or not a number counts as 0, so an event with fewer fields still gets narrated.
int num(const nlohmann::json& d, const char* key) {
    return d.contains(key) && d[key].is_number() ? d[key].get<int>() : 0;
}

// Keeps four decimals: 12.345678 becomes 12.3457.
double rounded(double s) {
    return std::round(s * 1e4) / 1e4;
}

// The attempt still open, or null. Only the last record can be open; an earlier one left
// "unfinished" is never returned.
LevelRecord* current(RunTally& t) {
    return !t.levels.empty() && t.levels.back().result == "unfinished" ? &t.levels.back() : nullptr;
}

// Does nothing when no attempt is open. Closing with "unfinished" stores the figures but leaves
// the record open by current()'s test, so a later close can still give it another result and newer
// figures.
void close(Engine& e, RunTally& t, const char* result) {
    LevelRecord* r = current(t);
    if (!r) return;
    r->result = result;
    r->coinsAtEnd = e.prefs().GetInt(game::keys::coins);
    // levelStartGame belongs to the latest attempt alone: begun at game time 40 and closed at
    // 65.5, it lasted 25.5 seconds.
    r->gameSeconds = rounded(e.time().time - t.levelStartGame);
    r->endT = rounded(runClock(e));
}

// A purchase of this moment in the tally: where and when it happened; what was bought is the
// caller's to fill in.
PurchaseRecord& newPurchase(Engine& e, RunTally& t) {
    // The counter and the list grow together here, so both kinds of purchase are counted the same
    // way.
    ++t.purchases;
    // The reference points into the vector: fill it in before another purchase is added, which may
    // move the records.
    PurchaseRecord& p = t.bought.emplace_back();
    p.scene = e.scenes().activeSceneName();
    // A stored level of 0, as when none has been saved yet, is recorded as level 1.
    p.level = std::max(1, e.prefs().GetInt(game::keys::currlevel1));
    p.levelsCleared = t.levelsCleared;
    p.t = rounded(runClock(e));
    return p;
}

}  // namespace

// As with a purchase, the returned reference holds only until the next video is appended.
VideoRecord& newVideo(Engine& e, RunTally& t) {
    VideoRecord& v = t.videos.emplace_back();
    v.scene = e.scenes().activeSceneName();
    v.level = std::max(1, e.prefs().GetInt(game::keys::currlevel1));
    v.levelsCleared = t.levelsCleared;
    v.t = rounded(runClock(e));
    return v;
}

// Only exactly 1 takes the singular: 0 gives "0 levels".
std::string count(long long n, const std::string& one, const std::string& many) {
    return fmt::format("{} {}", n, n == 1 ? one : many);
}

// Counts frames rather than reading the engine's game time, so the two can differ: 600 frames of
// 0.02 s make 12 s here, whatever the game clock says.
double runClock(Engine& e) {
    return static_cast<double>(e.time().frameCount) * e.time().frameTime;
}

// The width of 8 keeps the lines aligned up to 99999.99 seconds.
std::string stamp(Engine& e) {
    return fmt::format("[{:8.2f}s] ", runClock(e));
}

// The listener keeps references to `out` and `tally` and a pointer to the engine, so all three
// must outlive the last trace event.
void narrate(Engine& engine, std::ostream& out, RunTally& tally) {
    Engine* e = &engine;
    engine.trace().addListener([e, &out, &tally](const std::string& kind, const nlohmann::json& d) {
        const std::string at = stamp(*e);
        if (kind == "scene") {
            // Checked before the close below. Only a scene other than the level's own marks it as
            // left; loading the same scene again does not.
            if (const LevelRecord* r = current(tally); r && r->scene != str(d, "scene"))
                tally.levelLeft = true;
            close(*e, tally, "unfinished");
            out << at << "scene \"" << str(d, "scene") << "\"\n";
        } else if (kind == "purchase") {
            PurchaseRecord& p = newPurchase(*e, tally);
            p.item = str(d, "item");
            p.price = num(d, "price");
            p.balance = num(d, "balance");
            // Two shops sell weapons of one name: the scene tells which was bought.
            out << at << "bought " << p.item << " for " << count(p.price, "coin", "coins")
                << " in \"" << e->scenes().activeSceneName() << "\", "
                << count(p.balance, "coin", "coins") << " left\n";
        } else if (kind == "character.purchase") {
            // The kitten shop spends a money of its own, not coins.
            PurchaseRecord& p = newPurchase(*e, tally);
            p.item = "kitten " + str(d, "item");
            p.currency = "kitten money";
            p.price = num(d, "price");
            p.balance = num(d, "money");
            out << at << "bought the kitten " << str(d, "item") << " for " << num(d, "price")
                << " of the kitten shop's money, " << num(d, "money") << " left\n";
        } else if (kind == "level") {
            close(*e, tally, "unfinished");
            // A level left before any of it was played (the trip to the shops from the next
            // level's pause dialog) starts once: coming back to it is the same attempt.
            const bool back = tally.levelLeft && !tally.levels.empty() &&
                              tally.levels.back().level == num(d, "level") &&
                              tally.levels.back().result == "unfinished" &&
                              tally.levels.back().kills == 0;
            // Cleared only after `back` has read it, so that the next level event starts from a
            // clean flag.
            tally.levelLeft = false;
            // The new record takes the place of the old one. If level 3 is opened, left for a shop
            // with no kills and opened again, the list holds one level 3, timed from the return.
            if (back) tally.levels.pop_back();
            LevelRecord r;
            r.level = num(d, "level");
            r.target = num(d, "target");
            r.scene = e->scenes().activeSceneName();
            r.startT = rounded(runClock(*e));
            // Set after the close above, which still needs the previous attempt's start.
            tally.levelStartGame = e->time().time;
            tally.levels.push_back(r);
            out << at << (back ? "back to level " : "level ") << r.level
                << (back ? ": " : " starts: ") << count(r.target, "enemy", "enemies")
                << " to defeat\n";
        } else if (kind == "cleared") {
            // Counted even when no attempt is open; close() then changes nothing.
            ++tally.levelsCleared;
            close(*e, tally, "cleared");
            out << at << "level " << str(d, "level") << " cleared\n";
        } else if (kind == "gameover") {
            // Restart shows the dialog once more before the level loads again: the same loss.
            if (!current(tally) && !tally.levels.empty() &&
                tally.levels.back().result == "game over")
                return;
            ++tally.gameOvers;
            close(*e, tally, "game over");
            out << at << "game over on level " << str(d, "level") << "\n";
        } else if (kind == "stall") {
            // The attempt ends without a result: the driver starts the level again, and it is
            // not a loss.
            ++tally.stalls;
            close(*e, tally, "stalled");
            out << at << "level " << str(d, "level") << " stalled, not lost\n";
        } else if (kind == "hero.down") {
            out << at << "the hero is down\n";
        } else if (kind == "kill") {
            ++tally.kills;
            // A kill without a weapon goes into the total only, so the counts by weapon may add up
            // to less than `kills`.
            if (d.contains("weapon")) ++tally.killsByWeapon[str(d, "weapon")];
            // Once the attempt is closed, a late kill still counts for the run but for no level.
            if (LevelRecord* r = current(tally)) ++r->kills;
            out << at << "kill " << str(d, "count") << " of " << str(d, "target")
                << (d.contains("weapon") ? " with " + str(d, "weapon") : "") << ", "
                << count(num(d, "coins"), "coin", "coins") << "\n";
        } else if (kind == "hostage") {
            out << at << "hostage " << str(d, "hostage")
                << (d.contains("picked") && d["picked"] == true ? " reached the pick-up zone"
                                                                : " left the pick-up zone")
                << "\n";
        } else if (kind == "reward") {
            out << at << "reward of " << count(num(d, "coins"), "coin", "coins") << ", "
                << count(num(d, "balance"), "coin", "coins") << " in all\n";
        } else if (kind == "ad.show") {
            ++tally.adsShown;
            out << at << "ad shown: " << str(d, "kind")
                << (d.contains("placement") ? " " + str(d, "placement") : "") << "\n";
        } else if (kind == "quit") {
            out << at << "the game quits\n";
        } else {
            return;  // not narrated
        }
        // On a pipe (tee, grep) standard output is block-buffered: each line goes out whole
        // as it is told, not in 4 KB chunks.
        out.flush();
    });
}

// Reads the tally without changing it: an attempt still open gets its end figures from the engine
// here, and its record stays as it was.
nlohmann::json summaryJson(Engine& e, const RunTally& t, int exitCode,
                           std::optional<int> levelsWanted, const std::string& script) {
    nlohmann::json levels = nlohmann::json::array();
    for (const LevelRecord& r : t.levels) {
        // A level still running when the run ends closes here, unfinished.
        const bool open = r.result == "unfinished" && &r == &t.levels.back();
        levels.push_back(
            {{"level", r.level},
             {"scene", r.scene},
             {"target", r.target},
             {"result", r.result},
             {"kills", r.kills},
             {"coins_at_end", open ? e.prefs().GetInt(game::keys::coins) : r.coinsAtEnd},
             {"game_seconds", open ? rounded(e.time().time - t.levelStartGame) : r.gameSeconds},
             {"start_t", r.startT},
             {"end_t", open ? rounded(runClock(e)) : r.endT}});
    }
    nlohmann::json bought = nlohmann::json::array();
    for (const PurchaseRecord& p : t.bought)
        bought.push_back({{"item", p.item},
                          {"scene", p.scene},
                          {"currency", p.currency},
                          {"price", p.price},
                          {"balance", p.balance},
                          {"level", p.level},
                          {"levels_cleared_before", p.levelsCleared},
                          {"t", p.t}});
    // What does not apply is written as null rather than left out, so `script` and `levels_wanted`
    // are present in every summary. An empty script name is what makes the mode "autoplay".
    nlohmann::json summary = {
        {"seed", e.options().seed},
        {"exit", exitCode},
        {"mode", script.empty() ? "autoplay" : "script"},
        {"script", script.empty() ? nlohmann::json() : nlohmann::json(script)},
        {"levels_wanted", levelsWanted ? nlohmann::json(*levelsWanted) : nlohmann::json()},
        {"levels_cleared", t.levelsCleared},
        {"game_overs", t.gameOvers},
        {"stalls", t.stalls},
        {"kills", t.kills},
        {"kills_by_weapon", t.killsByWeapon},
        {"coins", e.prefs().GetInt(game::keys::coins)},
        {"ads_shown", t.adsShown},
        {"purchases", bought},
        {"levels", levels},
        {"frames", e.time().frameCount},
        {"frame_time", e.time().frameTime},
        {"run_seconds", rounded(runClock(e))},
        {"game_seconds", rounded(e.time().time)},
        {"scene", e.scenes().activeSceneName()},
    };
    if (!t.videoSetting.empty()) {
        nlohmann::json videos = nlohmann::json::array();
        for (const VideoRecord& v : t.videos)
            videos.push_back({{"scene", v.scene},
                              {"button", v.button},
                              {"ad", v.ad},
                              {"paid", v.paid},
                              {"balance", v.balance},
                              {"level", v.level},
                              {"levels_cleared_before", v.levelsCleared},
                              {"t", v.t}});
        summary["driver"] = {{"videos", t.videoSetting}};
        summary["videos"] = videos;
    }
    // Comes last on purpose: a full driver object replaces the short one set above, while the
    // `videos` list stays.
    if (t.driver.is_object()) summary["driver"] = t.driver;
    return summary;
}

// The videos part appears only when a video setting was recorded, even if none was watched: ", 0
// videos watched". Coins are the stored balance at this moment, not a sum of what the run earned.
std::string summaryLine(Engine& e, const RunTally& t, int exitCode, double wallSeconds) {
    const std::string videos = t.videoSetting.empty()
                                   ? ""
                                   : ", " + count(static_cast<long long>(t.videos.size()),
                                                  "video watched", "videos watched");
    return fmt::format(
        "done: {} cleared, {}, {}, {}, {} shown{}, {:.1f} s played ({:.1f} s of game "
        "time), {:.2f} s wall, exit {}",
        count(t.levelsCleared, "level", "levels"), count(t.gameOvers, "game over", "game overs"),
        count(t.kills, "kill", "kills"),
        count(e.prefs().GetInt(game::keys::coins), "coin", "coins"), count(t.adsShown, "ad", "ads"),
        videos, runClock(e), e.time().time, wallSeconds, exitCode);
}

}  // namespace pounce::app
