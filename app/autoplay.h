#pragma once
// The main job: plays the game from the first scene as a person would, through the scenes' own
// buttons, and narrates it.
#include <iosfwd>

#include "driver_settings.h"

namespace pounce::app {

class Session;
struct RunTally;

// Exit status of a run that could not go on: a scene, button or dialog that the road needs is
// missing or never came.
inline constexpr int kAutoplayStuck = 1;
// Exit status of a run whose content failed to load on the way (a scene a button asked for).
inline constexpr int kAutoplayBadContent = 2;
// Exit status of a run that the game itself ended early: the hero went down, a level was not
// cleared in time, or the game quit.
inline constexpr int kAutoplayEndedEarly = 3;

// Plays until `levels` levels are cleared (then back to the menu); the exit status: 0, or one
// of those above. Narration on `out`; content failures also on `err` when given. `driver` is
// how the player plays where the game leaves it a choice.
int autoplay(Session& session, int levels, std::ostream& out, RunTally& tally,
             std::ostream* err = nullptr, const DriverSettings& driver = {});

}  // namespace pounce::app
