#include "window_options.h"

#include <CLI/CLI.hpp>

namespace pounce::app {

void addWindowOptions(CLI::App& cmd, WindowOptions& o) {
    cmd.add_flag("--autoplay", o.autoplay, "watch the autoplay driver play (see --levels)");
    cmd.add_option("--screenshot", o.screenshot,
                   "write a PNG of the window at the end (and its widgets' rectangles beside it)")
        ->type_name("FILE")
        ->take_last();
    cmd.add_option("--frames", o.frames, "frames to run before the screenshot")
        ->type_name("N")
        ->check(CLI::Range(0, 1000000))
        ->take_last();
    cmd.add_option("--speed", o.speed, "game speed: 2 twice as fast, 0 as fast as it goes")
        ->type_name("K")
        ->check(CLI::Range(0.0, 1000.0))
        ->capture_default_str()
        ->take_last();
    cmd.add_flag("--mute", o.mute, "start with the sound off (M toggles it in the window)");
}

}  // namespace pounce::app
