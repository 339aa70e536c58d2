#pragma once
// A short human-readable account of a run, drawn from the trace: scenes, purchases, levels,
// kills, coins and ads, one line each, stamped with the run's clock (frames x frame time, the
// same "t" as the trace's). The same events fill the run's tally, which the summary line, the
// summary file and the trace's last record give.
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pounce {
class Engine;
}

namespace pounce::app {

// One attempt at a level, from its start to its cleared dialog, its game over, or the end of
// the run.
struct LevelRecord {
    int level = 0;  // the game's level number
    std::string scene;
    int target = 0;
    std::string result = "unfinished";  // "cleared", "game over", "stalled", "unfinished"
    int kills = 0;
    int coinsAtEnd = 0;
    double gameSeconds = 0.0;  // game time from the start to the end of the attempt
    double startT = 0.0;       // the run's clock at its start
    double endT = 0.0;
};

struct PurchaseRecord {
    std::string item;
    std::string scene;
    std::string currency = "coins";  // or "kitten money", the kitten shop's own
    int price = 0;
    int balance = 0;
    int level = 0;          // the level the player was at (the stored level)
    int levelsCleared = 0;  // levels cleared in this run before the purchase
    double t = 0.0;
};

// A rewarded video that the autoplay driver watched for coins.
struct VideoRecord {
    std::string scene;
    std::string button;     // the reward button pressed
    std::string ad;         // what showed: "video", "rewarded" (the mobile ads SDK's ad), or ""
    int paid = 0;           // the coins it added
    int balance = 0;        // the balance after it
    int level = 0;          // the level the player was at (the stored level)
    int levelsCleared = 0;  // levels cleared in this run before it
    double t = 0.0;
};

struct RunTally {
    int levelsCleared = 0;
    int gameOvers = 0;
    int stalls = 0;  // attempts the driver gave up as stuck: no kill, no damage for a while
    int kills = 0;
    std::map<std::string, int> killsByWeapon;  // by the trace's name of the killing blow
    int adsShown = 0;
    int purchases = 0;
    std::vector<LevelRecord> levels;
    std::vector<PurchaseRecord> bought;
    double levelStartGame = 0.0;
    bool levelLeft = false;  // the run went to another scene since the last level began
    // The driver's willingness to watch videos, when it is not the default: the summary then
    // tells it and the videos watched (with the default a run writes what it always wrote).
    std::string videoSetting;
    std::vector<VideoRecord> videos;
    // The autoplay driver's player: its settings and the traits drawn for the run (null for a
    // script).
    nlohmann::json driver;
};

// A video watched at this moment, in the tally: where and when; what it paid is the caller's to
// fill in.
VideoRecord& newVideo(Engine& engine, RunTally& tally);

// Subscribes to the engine's trace; the tally is updated for as long as the engine runs.
void narrate(Engine& engine, std::ostream& out, RunTally& tally);

// What a run did, for the summary file and the trace's last record. `levelsWanted` is the
// autoplay goal, or nothing for a script.
nlohmann::json summaryJson(Engine& engine, const RunTally& tally, int exitCode,
                           std::optional<int> levelsWanted, const std::string& script);

// The summary line: "done: 2 levels cleared, 0 game overs, 13 kills, ...".
std::string summaryLine(Engine& engine, const RunTally& tally, int exitCode, double wallSeconds);

// "1 level", "2 levels".
std::string count(long long n, const std::string& one, const std::string& many);

// The run's clock: frames x frame time.
double runClock(Engine& engine);
// "[   12.35s] " for the narration.
std::string stamp(Engine& engine);

}  // namespace pounce::app
