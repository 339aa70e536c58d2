#pragma once
// A short human-readable account of a run on standard output, drawn from the trace: scenes,
// purchases, levels, kills, coins and ads, one line each.
#include <ostream>

namespace pounce {
class Engine;
}

namespace pounce::app {

struct RunTally {
    int levelsCleared = 0;
    int kills = 0;
    int adsShown = 0;
    int purchases = 0;
};

// Subscribes to the engine's trace; the tally is updated for as long as the engine runs.
void narrate(Engine& engine, std::ostream& out, RunTally& tally);

}  // namespace pounce::app
