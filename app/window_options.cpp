/*
 * Binds the window command's flags and options to the fields of one WindowOptions, so that parsing
 * the command line fills the struct directly. CLI11 keeps references to those fields, so the
 * struct must outlive the parse. Number ranges are checked by CLI11 itself, while the size goes
 * through a callback that splits one text into two fields or rejects it. A repeated option that
 * takes a value keeps the last one.
 */
#include "window_options.h"

#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

namespace pounce::app {

namespace {

// "1280x720": both sides from 64 to 8192 pixels.
bool parseSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    // Exactly three conversions must succeed: 1280x720 gives 3, 1280x gives 2, and 1280x720p gives
    // 4 because the last %c catches whatever follows the height.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X'))
        return false;
    if (w < 64 || h < 64 || w > 8192 || h > 8192) return false;
    // Written only once every check has passed, so a refused text leaves the caller's size as it
    // was.
    width = w;
    height = h;
    return true;
}

}  // namespace

void addWindowOptions(CLI::App& cmd, WindowOptions& o) {
    cmd.add_flag("--autoplay", o.autoplay, "watch the autoplay driver play (see --levels)");
    cmd.add_option("--screenshot", o.screenshot,
                   "write a PNG of the window at the end (and its widgets' rectangles beside it)")
        ->type_name("FILE")
        ->take_last();
    // The range applies to given values; the default of -1 lies outside it, so it still means that
    // no count was given.
    cmd.add_option("--frames", o.frames, "frames to run before the screenshot")
        ->type_name("N")
        ->check(CLI::Range(0, 1000000))
        ->take_last();
    cmd.add_option("--speed", o.speed, "game speed: 2 twice as fast, 0 as fast as it goes")
        ->type_name("K")
        ->check(CLI::Range(0.0, 1000.0))
        ->capture_default_str()
        ->take_last();
    cmd.add_flag("--debug-shapes", o.debugShapes,
                 "draw the colliders over the models (F3 switches them in the window)");
    cmd.add_flag("--no-shadows", o.noShadows,
                 "soft discs under things instead of the sun's shadows: cheaper on a slow machine");
    cmd.add_option_function<std::string>(
           "--size",
           [&o](const std::string& text) {
               o.sizeGiven = true;
               if (!parseSize(text, o.width, o.height))
                   throw CLI::ValidationError("--size",
                                              "WIDTHxHEIGHT in pixels, each 64 to 8192, is wanted "
                                              "(such as 1280x720), not \"" +
                                                  text + "\"");
           },
           "the window's size in pixels, for play and for --screenshot")
        ->type_name("WxH")
        ->take_last();
    cmd.add_flag("--mute", o.mute, "start with the sound off (M toggles it in the window)");
    cmd.add_option("--sound-log", o.soundLog,
                   "write each sound started or stopped, and each mute, as a JSON line with the "
                   "sound device's clock (where it lands in a recording of the output)")
        ->type_name("FILE")
        ->take_last();
    cmd.add_option("--record", o.record,
                   "write what the game reads from the window each frame, to play it again "
                   "with --replay")
        ->type_name("FILE")
        ->take_last();
}

}  // namespace pounce::app
