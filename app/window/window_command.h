#pragma once
// `pounce window`: the game in a window, to play with keyboard, mouse or the on-screen controls,
// to watch the autoplay driver play it, to run a scenario script in, or to take a screenshot.
#include <functional>
#include <string>

#include "session.h"

namespace CLI {
class App;
}

namespace pounce {
class Engine;
}
namespace pounce::script {
class Runner;
}

namespace pounce::app {

struct WindowOptions {
    SessionOptions session;
    double dt = 1.0 / 60.0;
    bool autoplay = false;
    int levels = 3;
    std::string script;
    std::string screenshot;
    long frames = -1;  // frames to run before the screenshot; -1: not given
    double speed = 1.0;
};

// Adds the subcommand and its options to the command line; `options` holds the defaults.
CLI::App* addWindowCommand(CLI::App& cli, WindowOptions& options);

// The command's own script commands (ads, fight), added to a window's runner too.
using RunnerSetup = std::function<void(script::Runner&, Engine&)>;

// Runs the subcommand; its exit status (2 without a display).
int runWindow(WindowOptions options, const RunnerSetup& setup);

}  // namespace pounce::app
