// pounce: plays the game headless, driven by the autoplay driver or a scenario script.
#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "ads_commands.h"
#include "autoplay.h"
#include "engine/prefs/preference_store.h"
#include "engine/scene_manager.h"
#include "fighter.h"
#include "narration.h"
#include "script/runner.h"
#include "session.h"
#ifdef POUNCE_WINDOW
#include "window/window_command.h"
#endif

#ifndef POUNCE_CONTENT_DIR
#define POUNCE_CONTENT_DIR "content"
#endif

namespace {

using pounce::app::RunTally;
using pounce::app::Session;
using pounce::app::SessionOptions;

int fightCommand(pounce::Engine& engine, const std::vector<pounce::script::Token>& args,
                 std::string& msg) {
    double seconds = 120.0;
    if (!args.empty()) {
        pounce::Value v;
        if (args.size() > 1 || !pounce::script::Inspector::parseLiteral(args[0], v) ||
            !v.isNumber()) {
            msg = "fight takes an optional number of seconds";
            return pounce::script::BadInput;
        }
        seconds = v.asNumber();
    }
    const auto r = pounce::app::fight(engine, seconds);
    msg = fmt::format("fight: {} after {:.2f} s{}", pounce::app::fightEndName(r.end), r.seconds,
                      r.message.empty() ? "" : " (" + r.message + ")");
    return -1;
}

void addCommands(pounce::script::Runner& runner, pounce::Engine& engine) {
    pounce::app::addAdsCommands(runner);
    runner.addCommand("fight", [&engine](const auto& args, std::string& msg) {
        return fightCommand(engine, args, msg);
    });
}

int play(const SessionOptions& options, const std::string& scriptPath, int levels) {
    const auto wallStart = std::chrono::steady_clock::now();
    std::string scriptText;
    std::string scriptName = scriptPath;
    if (!scriptPath.empty()) {
        std::ostringstream ss;
        if (scriptPath == "-") {
            ss << std::cin.rdbuf();
            scriptName = "<stdin>";
        } else {
            std::ifstream in(scriptPath);
            if (!in) {
                std::cerr << "pounce: cannot read the script " << scriptPath << "\n";
                return pounce::script::BadInput;
            }
            ss << in.rdbuf();
        }
        scriptText = ss.str();
    }
    std::vector<pounce::script::Line> lines;
    std::string error;
    if (!scriptPath.empty() && !pounce::script::parseScript(scriptText, scriptName, lines, error)) {
        std::cerr << error << "\n";
        return pounce::script::BadInput;
    }

    auto session = Session::start(options, error);
    if (!session) {
        std::cerr << "pounce: " << error << "\n";
        return pounce::script::BadInput;
    }
    pounce::Engine& engine = session->engine();
    RunTally tally;
    pounce::app::narrate(engine, std::cout, tally);
    std::cout << fmt::format("[{:7.2f}s] scene \"{}\"\n", 0.0, engine.scenes().activeSceneName());

    int code = 0;
    if (scriptPath.empty()) {
        code = pounce::app::autoplay(*session, levels, std::cout, tally);
    } else {
        pounce::script::Runner runner(engine, scriptName, std::cout);
        addCommands(runner, engine);
        if (!runner.check(lines, error)) {
            std::cerr << error << "\n";
            return pounce::script::BadInput;
        }
        code = runner.run(lines);
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::cout << fmt::format(
        "done: {} levels cleared, {} kills, {} coins, {} ads shown, {:.1f} s simulated, {:.2f} s "
        "wall, exit {}\n",
        tally.levelsCleared, tally.kills, engine.prefs().GetInt("coins"), tally.adsShown,
        engine.time().unscaledTime, wall, code);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"pounce: the game, headless"};
    cli.require_subcommand(1);
    auto* playCmd =
        cli.add_subcommand("play", "start the game at build index 0 and play it headless");
    SessionOptions options;
    options.contentDir = POUNCE_CONTENT_DIR;
    options.prefsPath = pounce::PreferenceStore::defaultPath();
    std::string script;
    int levels = 3;
    double dt = 1.0 / 60.0;
    playCmd->add_option("--content", options.contentDir, "content folder")
        ->check(CLI::ExistingDirectory);
    playCmd->add_option("--prefs", options.prefsPath, "preference file, or :memory: for none");
    playCmd->add_option("--scene", options.scene, "start in this scene instead of build index 0");
    playCmd->add_option("--script", script,
                        "drive the game with a scenario script (- for standard input)");
    playCmd->add_option("--levels", levels, "autoplay: stop after N levels cleared")
        ->check(CLI::PositiveNumber);
    playCmd->add_option("--seed", options.seed, "random seed");
    playCmd->add_option("--dt", dt, "frame time in seconds")->check(CLI::Range(0.0001, 1.0));
    playCmd->add_option("--trace", options.traceFile,
                        "write every event as one JSON object per line");
    auto* windowCmd = cli.add_subcommand("window", "play or watch the game in a window");
#ifdef POUNCE_WINDOW
    cli.remove_subcommand(windowCmd);
    pounce::app::WindowOptions windowOptions;
    windowOptions.session = options;
    windowCmd = pounce::app::addWindowCommand(cli, windowOptions);
#else
    windowCmd->allow_extras();
#endif
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = cli.exit(e);
        return code == 0 ? 0 : pounce::script::BadInput;
    }
    if (windowCmd->parsed()) {
#ifdef POUNCE_WINDOW
        return pounce::app::runWindow(windowOptions, addCommands);
#else
        std::cerr << "pounce window: this build has no window (configured with POUNCE_VIEW off)\n";
        return pounce::script::BadInput;
#endif
    }
    options.frameTime = dt;
    return play(options, script, levels);
}
