#pragma once
// The options `pounce window` adds to those of a run. They are read whether or not this build
// has a window, so that a build without one still understands the command and says why not.
#include <string>

namespace CLI {
class App;
}

namespace pounce::app {

struct WindowOptions {
    bool autoplay = false;
    std::string screenshot;
    long frames = -1;  // frames to run before the screenshot; -1: not given
    double speed = 1.0;
    bool debugShapes = false;  // colliders drawn over the models
    bool noShadows = false;    // soft discs under things instead of the sun's shadows
    int width = 1280;          // the window's size in pixels (--size WxH)
    int height = 720;
    bool sizeGiven = false;  // otherwise the window opens at the size it was left at
    bool mute = false;       // starts silent; M toggles the sound either way
    std::string soundLog;    // each sound started or stopped, on the sound device's clock
    std::string record;      // the session written as a recording (--record FILE)
};

void addWindowOptions(CLI::App& command, WindowOptions& options);

}  // namespace pounce::app
