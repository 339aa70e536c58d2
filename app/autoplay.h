#pragma once
// The main job: plays the game from the first scene as a person would, through the scenes' own
// buttons, and narrates it.
#include <ostream>

namespace pounce::app {

class Session;
struct RunTally;

// Plays until `levels` levels are cleared (then back to the menu); the exit status.
int autoplay(Session& session, int levels, std::ostream& out, RunTally& tally);

}  // namespace pounce::app
