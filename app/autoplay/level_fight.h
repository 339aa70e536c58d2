#pragma once
// A level scene: the fight until the kill target is met, the cleared dialog's next level, the
// restarts after a game over or a worn-down start, and the trip from a level to the shops when
// the coins buy something. A timed hostage level first has its hostages led to their zone.
#include <algorithm>
#include <optional>
#include <string>

#include "fighter.h"
#include "shops.h"
#include "toolkit.h"

namespace pounce::game {
class InGamelevleGreen;
}

namespace pounce::app::road {

class LevelFight {
  public:
    // `linger`: seconds the player looks at a cleared dialog before it presses on;
    // `tripEvery`: it goes from a level to the shops only after every this many cleared.
    LevelFight(Toolkit& t, const Shops& shops, const FighterStyle& style, int levels,
               double linger = 0.0, int tripEvery = 1)
        : t_(t),
          shops_(shops),
          style_(style),
          levels_(levels),
          linger_(linger),
          tripEvery_(std::max(1, tripEvery)) {}

    void level();
    void hostageLevel();
    // Whether the running scene is a level at all.
    bool inLevel() const { return controller() != nullptr; }

    int cleared() const { return cleared_; }
    // The last level is cleared and the menu asked for.
    bool done() const { return done_; }

  private:
    bool restartAfterGameOver(int number);
    bool restartFromPause();
    bool menuFromPause();
    std::optional<int> heroHealth() const;
    std::string heroSkin() const;
    Button* awaitClearedOrGameOver();
    bool awaitGameOver();
    bool losing(int number);
    bool stalling(int number);
    bool levelCleared(int number, Button& next);
    game::InGamelevleGreen* controller() const;
    bool gameOverShown() const;
    bool awaitReload();
    FightResult fightAgainstClock(StallWatch& watch);

    Toolkit& t_;
    const Shops& shops_;
    const FighterStyle style_;
    int levels_;
    const double linger_;
    const int tripEvery_;
    int cleared_ = 0;
    int lossLevel_ = 0;   // the level the losses below were on
    int lossesHere_ = 0;  // game overs on it in a row
    int stallsHere_ = 0;  // stalls on it in a row
    bool done_ = false;
};

// The mission clock as it shows: "2:05".
std::string clockText();

// Leads the hostages of the running scene into their pick-up zone, saying how many came in.
void leadHostages(Toolkit& t);

}  // namespace pounce::app::road
