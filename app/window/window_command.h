#pragma once
// `pounce window`: a run of the game in a window, with the options of `pounce play` and a few of
// its own. A person plays with keyboard, mouse or the on-screen controls; --autoplay watches the
// autoplay driver; --script runs a scenario in the window; --screenshot writes a picture.
#include <ostream>
#include <string>

#include "play.h"
#include "window_options.h"

namespace pounce::app {

// Runs the game in a window; the exit status (2 without a display).
int runWindow(const PlayOptions& run, const WindowOptions& window, std::ostream& out,
              std::ostream& err);

}  // namespace pounce::app
