#include "window/window_command.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "autoplay.h"
#include "engine/engine.h"
#include "engine/scene_manager.h"
#include "narration.h"
#include "script/runner.h"
#include "view/view.h"
#include "window/window_script.h"

namespace pounce::app {

namespace {

// A screenshot with nothing else to do shows the game after this many frames.
constexpr long kScreenshotFrames = 1;

bool readScript(const std::string& path, std::string& name, std::vector<script::Line>& lines,
                std::string& error) {
    std::ostringstream ss;
    name = path;
    if (path == "-") {
        ss << std::cin.rdbuf();
        name = "<stdin>";
    } else {
        std::ifstream in(path);
        if (!in) {
            error = "pounce window: cannot read the script " + path;
            return false;
        }
        ss << in.rdbuf();
    }
    return script::parseScript(ss.str(), name, lines, error);
}

}  // namespace

CLI::App* addWindowCommand(CLI::App& cli, WindowOptions& o) {
    auto* w = cli.add_subcommand(
        "window", "play the game in a window, watch the autoplay driver, or run a script in it");
    w->add_option("--content", o.session.contentDir, "content folder")
        ->check(CLI::ExistingDirectory);
    w->add_option("--prefs", o.session.prefsPath, "preference file, or :memory: for none");
    w->add_option("--scene", o.session.scene, "start in this scene instead of build index 0");
    w->add_option("--seed", o.session.seed, "random seed");
    w->add_option("--dt", o.dt, "frame time in seconds")->check(CLI::Range(0.0001, 1.0));
    w->add_option("--trace", o.session.traceFile, "write every event as one JSON object per line");
    w->add_flag("--autoplay", o.autoplay, "watch the autoplay driver play");
    w->add_option("--levels", o.levels, "autoplay: stop after N levels cleared")
        ->check(CLI::PositiveNumber);
    w->add_option("--script", o.script,
                  "run a scenario script in the window (- for standard input)");
    w->add_option("--screenshot", o.screenshot, "write a PNG of the window at the end");
    w->add_option("--frames", o.frames, "frames to run before the screenshot")
        ->check(CLI::NonNegativeNumber);
    w->add_option("--speed", o.speed, "game speed: 2 twice as fast; 0 as fast as it goes")
        ->check(CLI::Range(0.0, 1000.0));
    return w;
}

int runWindow(WindowOptions o, const RunnerSetup& setup) {
    if (o.autoplay && !o.script.empty()) {
        std::cerr << "pounce window: --autoplay and --script exclude each other\n";
        return script::BadInput;
    }
    if (o.frames >= 0 && o.screenshot.empty()) {
        std::cerr << "pounce window: --frames counts frames before a --screenshot\n";
        return script::BadInput;
    }
    std::vector<script::Line> lines;
    std::string scriptName, error;
    if (!o.script.empty() && !readScript(o.script, scriptName, lines, error)) {
        std::cerr << error << "\n";
        return script::BadInput;
    }
    o.session.frameTime = o.dt;
    auto session = Session::start(o.session, error);
    if (!session) {
        std::cerr << "pounce window: " << error << "\n";
        return script::BadInput;
    }
    Engine& engine = session->engine();

    // A screenshot alone runs its frames as fast as they go and draws every one of them.
    const bool snapshotOnly = !o.screenshot.empty() && o.script.empty() && !o.autoplay;
    view::ViewOptions vo;
    vo.speed = snapshotOnly ? 0.0 : o.speed;
    vo.renderEveryFrame = snapshotOnly;
    vo.interactive = !o.autoplay;
    vo.title = o.autoplay ? "Pounce (autoplay)" : "Pounce";
    auto view = view::View::open(engine, vo, error);
    if (!view) {
        std::cerr << "pounce window: " << error << "\n";
        return script::BadInput;
    }

    RunTally tally;
    narrate(engine, std::cout, tally);
    std::cout << fmt::format("[{:7.2f}s] scene \"{}\"\n", 0.0, engine.scenes().activeSceneName());

    int code = 0;
    if (o.autoplay) {
        code = autoplay(*session, o.levels, std::cout, tally);
    } else if (!o.script.empty()) {
        script::Runner runner(engine, scriptName, std::cout);
        if (setup) setup(runner, engine);
        addWindowCommands(runner, *view);
        if (!runner.check(lines, error)) {
            std::cerr << error << "\n";
            return script::BadInput;
        }
        code = runner.run(lines);
    } else if (snapshotOnly) {
        engine.runFrames(o.frames >= 0 ? o.frames : kScreenshotFrames);
    } else {
        // A person plays until the window closes or the game quits.
        while (!view->closed() && !engine.application().quitRequested())
            engine.frame();
    }
    if (!o.screenshot.empty()) {
        if (!snapshotOnly && o.frames > 0) engine.runFrames(o.frames);
        if (!view->screenshot(o.screenshot, error)) {
            std::cerr << "pounce window: " << error << "\n";
            return script::BadInput;
        }
        std::cout << "screenshot " << o.screenshot << "\n";
    }
    std::cout << fmt::format(
        "done: {} levels cleared, {} kills, {} coins, {} ads shown, {:.1f} s simulated, {} "
        "pictures, exit {}\n",
        tally.levelsCleared, tally.kills, engine.prefs().GetInt("coins"), tally.adsShown,
        engine.time().unscaledTime, view->picturesDrawn(), code);
    view.reset();  // before the engine it hooks into
    return code;
}

}  // namespace pounce::app
