#include "level_fight.h"

#include <algorithm>

#include <fmt/format.h>

#include "game/level/display_timer.h"
#include "game/level/level_controller.h"
#include "game/level/player_health.h"
#include "game/state/keys.h"
#include "narration.h"

namespace pounce::app::road {

namespace {

// An attempt ends by the game (cleared, game over) or by a real stall: this much game time
// without a kill and without damage dealt or taken.
constexpr double kStallSeconds = 60.0;
// A last guard for a fight that goes on achieving something for ever: it too ends as a stall.
constexpr double kFightGuard = 3600.0;
// Stalls on one level, in a row, before the player gives up on it.
constexpr int kMaxStallsPerLevel = 5;
// Game time between two looks at a timed level's clock while fighting.
constexpr double kClockLook = 0.5;
// A dialog that a level's end opens must show by then (the cleared one opens 2 s after the
// last kill).
constexpr double kDialogLimit = 10.0;
// Game overs on one level, in a row, that a player puts up with before giving up.
constexpr int kMaxLossesPerLevel = 20;
const char* const kPauseButton = "Canvas/Pause_button";
// A level that starts with less than this share of the hero's full health is restarted.
constexpr double kFreshStartShare = 0.6;

}  // namespace

std::string clockText() {
    return fmt::format("{}:{}", game::DisplayTimer::minutes, game::DisplayTimer::seconds);
}

// A timed level with hostages: the hero first leads them into the pick-up zone, then fights the
// level against the clock. The narration reports each hostage picked.
void LevelFight::hostageLevel() {
    t_.glance();
    if (t_.firstInScene<game::DisplayTimer>())
        t_.say(fmt::format("a timed mission: the clock shows {}", clockText()));
    leadHostages(t_);
    if (!t_.code()) level();
}

// What the hero wears in the level: the texture on the renderer of the object tagged "Player".
std::string LevelFight::heroSkin() const {
    GameObject* hero = Object::FindWithTag("Player");
    Renderer* r = hero ? hero->getComponentInChildren<Renderer>(true) : nullptr;
    return r && r->mainTexture ? r->mainTexture->name : std::string();
}

// Fights until the kill target is met, then takes the cleared dialog's next level; after a game
// over presses Restart on its dialog, as a player would, and fights the level again from the
// start with full health.
void LevelFight::level() {
    Engine& e = t_.engine();
    const std::string scene = t_.sceneName();
    t_.glance();
    if (const std::string skin = heroSkin(); !skin.empty())
        t_.say(fmt::format("the hero wears the {} skin", skin));
    int fullHealth = heroHealth().value_or(0);
    bool fresh = true;  // the hero has not fought since the scene loaded
    auto reloaded = [&] {
        fullHealth = heroHealth().value_or(0);
        fresh = true;
    };
    while (!t_.code() && t_.sceneName() == scene) {
        const int number = e.prefs().GetInt(game::keys::currlevel1);
        if (gameOverShown()) {
            if (!restartAfterGameOver(number)) return;
            reloaded();
            continue;
        }
        // A level that starts with the hero worn down by the last one is better started again
        // from the pause dialog, with full health.
        if (const auto health = heroHealth();
            style_.freshStarts && !fresh && health && *health < fullHealth * kFreshStartShare) {
            t_.say(
                fmt::format("the hero starts level {} with {} of {} health; restarting it "
                            "from the pause dialog",
                            number, *health, fullHealth));
            if (!restartFromPause()) return;
            reloaded();
            continue;
        }
        fresh = false;
        t_.say(fmt::format("fighting level {} in \"{}\"", number, scene));
        // A timed level is fought against its clock, and is over when the clock runs out.
        const bool timed = t_.firstInScene<game::DisplayTimer>() != nullptr;
        StallWatch watch(kStallSeconds);
        const FightResult r =
            timed ? fightAgainstClock(watch) : fight(e, kFightGuard, &watch, style_);
        if (r.end == FightEnd::NoHero)
            return (void)t_.stuck(fmt::format("cannot fight: {}", fightEndName(r.end)));
        if (timed && r.end == FightEnd::TimeUp && game::DisplayTimer::isGameOver)
            return (void)t_.endedEarly(fmt::format(
                "the mission clock ran out ({}) before the kill target was met", clockText()));
        if ((r.end == FightEnd::Stalled || r.end == FightEnd::TimeUp) && !gameOverShown()) {
            // Stuck with the hero standing: not a loss, but the level is started again from
            // the pause dialog.
            t_.say(fmt::format(
                "level {} has stalled after {:.0f} s of fighting ({}); restarting it from the "
                "pause dialog",
                number, r.seconds,
                r.end == FightEnd::Stalled
                    ? fmt::format("no kill and no damage dealt or taken for {:.0f} s",
                                  kStallSeconds)
                : r.message.empty() ? "no end in sight"
                                    : r.message));
            e.trace().event("stall", {{"level", number}, {"seconds", r.seconds}});
            if (!stalling(number) || !restartFromPause()) return;
            reloaded();
            continue;
        }
        if (r.end == FightEnd::TargetMet) {
            t_.say(
                fmt::format("every enemy of the level is down after {:.1f} s of fighting; {} "
                            "in the run, {}",
                            r.seconds, count(t_.tally().kills, "kill", "kills"),
                            count(t_.balance(), "coin", "coins")));
            // The cleared dialog opens a little later and stops time, unless the hero goes down
            // first: then the game-over dialog is what the player sees.
            if (Button* next = awaitClearedOrGameOver()) {
                if (!levelCleared(number, *next)) return;
                if (done_ || t_.sceneName() != scene) return;
                continue;
            }
            if (t_.code()) return;
            if (!gameOverShown())
                return (void)t_.stuck("neither the cleared nor the game-over dialog showed");
        }
        // The hero is down: the game-over dialog shows, and the loop's next turn restarts.
        if (!awaitGameOver()) return;
    }
}

// The game-over dialog of level `number`: Restart, and the level loads again.
bool LevelFight::restartAfterGameOver(int number) {
    if (!losing(number)) return false;
    Button* restart = t_.boundButton("InGamelevleGreen", "Restrat_levelMode", true,
                                     controller()->Dialog_Over.get());
    if (!restart) return t_.stuck("the game-over dialog has no restart button");
    t_.say(fmt::format("game over on level {} ({} on this level); pressing Restart", number,
                       count(lossesHere_, "loss", "losses")));
    return t_.pressButton(*restart) && awaitReload();
}

// Pause, then the pause dialog's restart: the level again from its start, full health.
bool LevelFight::restartFromPause() {
    if (!t_.press(kPauseButton)) return false;
    Button* restart = t_.awaitButton("InGamelevleGreen", "Restrat_levelMode", 5.0);
    if (!restart) return t_.stuck("the pause dialog has no restart button");
    return t_.pressButton(*restart) && awaitReload();
}

// Pause, then the pause dialog's way back to the game menu, where the shops are.
bool LevelFight::menuFromPause() {
    // A hero already down leaves only the game-over dialog, which has the same way back.
    if (!gameOverShown() && !t_.press(kPauseButton)) return false;
    Button* menu = t_.awaitButton("InGamelevleGreen", "Menu", 5.0);
    if (!menu) return t_.stuck("the pause dialog has no button back to the menu");
    if (!t_.pressButton(*menu)) return false;
    t_.leaveScene();
    return !t_.code();
}

std::optional<int> LevelFight::heroHealth() const {
    GameObject* hero = Object::FindWithTag("Player");
    auto* health = hero ? hero->getComponent<game::PlayerHealth>() : nullptr;
    return health ? std::optional<int>(health->CurrentHealth) : std::nullopt;
}

// The cleared dialog's next-level button, or null once the game-over dialog shows instead (or
// neither came).
Button* LevelFight::awaitClearedOrGameOver() {
    for (double t = 0; t < kDialogLimit; t += kGlance / 5) {
        if (Button* b = t_.boundButton("InGamelevleGreen", "Next_LevelMode", true)) return b;
        if (gameOverShown()) return nullptr;
        t_.engine().runFor(kGlance / 5);
    }
    return t_.boundButton("InGamelevleGreen", "Next_LevelMode", true);
}

bool LevelFight::awaitGameOver() {
    for (double t = 0; t < kDialogLimit && !gameOverShown(); t += kGlance / 5)
        t_.engine().runFor(kGlance / 5);
    return gameOverShown() || t_.stuck("the hero is down but the game-over dialog never showed");
}

// One more loss of the level being played; false, ending the run, past the driver's patience
// with one level.
bool LevelFight::losing(int number) {
    if (number != lossLevel_) lossLevel_ = number, lossesHere_ = 0, stallsHere_ = 0;
    if (++lossesHere_ <= kMaxLossesPerLevel) return true;
    t_.endedEarly(fmt::format("level {} was lost {} times in a row", number, kMaxLossesPerLevel));
    return false;
}

// One more stall of the level being played (never a loss); false, ending the run, when the
// level stalls again and again.
bool LevelFight::stalling(int number) {
    if (number != lossLevel_) lossLevel_ = number, lossesHere_ = 0, stallsHere_ = 0;
    if (++stallsHere_ <= kMaxStallsPerLevel) return true;
    t_.endedEarly(fmt::format("level {} stalled {} times in a row", number, kMaxStallsPerLevel));
    return false;
}

// The cleared dialog of level `number`: on to the next level, or back to the menu after the
// last one.
bool LevelFight::levelCleared(int number, Button& next) {
    ++cleared_;
    // A player looks at the dialog's coins and stars for a moment before it presses on.
    if (linger_ > 0.0) t_.engine().runFor(linger_);
    if (t_.code()) return false;
    lossLevel_ = 0;
    stallsHere_ = 0;
    if (cleared_ >= levels_) {
        Button* menu = t_.boundButton("InGamelevleGreen", "Menu", true, next.gameObject().parent());
        if (!menu) return t_.stuck("the cleared dialog has no button back to the menu");
        done_ = true;
        if (!t_.pressButton(*menu)) return false;
        t_.leaveScene();
        return false;
    }
    if (!t_.pressButton(next)) return false;
    // Coins enough for something on sale: go shopping from the next level's pause dialog at
    // once (the level is already counted as reached).
    const ShopVisit* shop = cleared_ % tripEvery_ == 0 ? shops_.worthAVisit() : nullptr;
    if (shop) {
        t_.say(fmt::format("{} buy something in {}; going back to the menu after level {}",
                           count(t_.balance(), "coin", "coins"), shop->where, number));
        menuFromPause();
        return false;
    }
    t_.glance();
    return true;
}

game::InGamelevleGreen* LevelFight::controller() const {
    return t_.firstInScene<game::InGamelevleGreen>();
}

bool LevelFight::gameOverShown() const {
    game::InGamelevleGreen* c = controller();
    return c && c->Dialog_Over && c->Dialog_Over->activeInHierarchy();
}

// After Restart: the same scene, loaded anew.
bool LevelFight::awaitReload() {
    Engine& e = t_.engine();
    Scene* before = e.scenes().activeScene();
    for (double t = 0; t < kSceneChangeLimit; t += kGlance / 5) {
        if (e.scenes().activeScene() != before || !t_.contentLoads()) break;
        e.runFor(kGlance / 5);
    }
    if (t_.code()) return false;
    if (e.scenes().activeScene() == before) return t_.stuck("the level did not load again");
    t_.glance();
    return true;
}

// The fight in short stretches, looking at the mission clock between them.
FightResult LevelFight::fightAgainstClock(StallWatch& watch) {
    double spent = 0.0;
    for (;;) {
        FightResult r =
            fight(t_.engine(), std::min(kClockLook, kFightGuard - spent), &watch, style_);
        spent += r.seconds;
        r.seconds = spent;
        if (r.end != FightEnd::TimeUp || !r.message.empty() || spent >= kFightGuard ||
            game::DisplayTimer::isGameOver)
            return r;
    }
}

}  // namespace pounce::app::road
