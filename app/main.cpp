// pounce: plays the game headless, driven by the autoplay driver or a scenario script.
//
// Each subcommand is one entry of the table in main(): its CLI11 subcommand, set up with its
// options, and the function that runs it once parsed.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "engine/prefs/preference_store.h"
#include "help_pages.h"
#include "nearest_name.h"
#include "play.h"
#include "program_beside.h"
#include "replay/replay_run.h"
#include "script/runner.h"
#include "terminal_output.h"
#include "window_options.h"
#ifdef POUNCE_WINDOW
#include "window/window_command.h"
#endif
#include "sweep/sweep_command.h"

#ifndef POUNCE_CONTENT_DIR
#define POUNCE_CONTENT_DIR "content"
#endif
#ifndef POUNCE_VERSION
#define POUNCE_VERSION "0.0.0"
#endif

namespace {

using pounce::script::BadInput;

const char* const kExitCodes =
    "Exit status: 0 done; 1 a failed expect, or autoplay could not go on; 2 bad usage, bad "
    "content or a bad script (with the file and line); 3 the game ended early (the game quit, "
    "or autoplay's hero could not clear a level); 130 interrupted (pounce help exit-codes).\n"
    "Scenario scripts: pounce help scripts (also docs/scripts.md); pounce help lists every page.";

// The words of a command line that look like options `command` does not have, each with the
// nearest one it has: "unknown option --level (is it --levels?)"; "" when there are none.
std::string unknownOptions(const CLI::App& command, const std::vector<std::string>& words) {
    std::vector<std::string> names;
    for (const CLI::App* at = &command; at; at = at->get_parent())
        for (const CLI::Option* option : at->get_options())
            for (const std::string& name : option->get_lnames())
                names.push_back("--" + name);
    std::string told;
    for (const std::string& word : words) {
        if (word.rfind("--", 0) != 0 || word.size() == 2) continue;
        const std::string option = word.substr(0, word.find('='));
        if (std::find(names.begin(), names.end(), option) != names.end()) continue;
        const auto near = pounce::app::nearestName(option, names);
        told += fmt::format("{}unknown option {}{}", told.empty() ? "" : "; ", option,
                            near ? " (is it " + *near + "?)" : "");
    }
    return told;
}

struct Subcommand {
    CLI::App* app;
    std::function<int()> run;
};

// A subcommand that runs the game: the options of a run, their defaults and the exit codes.
CLI::App* addRunCommand(CLI::App& cli, const std::string& name, const std::string& description,
                        pounce::app::PlayOptions& options, pounce::app::PlayOptionText& text) {
    auto* cmd = cli.add_subcommand(name, description);
    options.session.contentDir = POUNCE_CONTENT_DIR;
    options.session.prefsPath = pounce::PreferenceStore::defaultPath();
    pounce::app::addPlayOptions(*cmd, options, text);
    cmd->footer(kExitCodes);
    return cmd;
}

// The typed options of a run checked and read; false once the mistake is told.
bool resolved(CLI::App& cmd, const pounce::app::PlayOptionText& text,
              pounce::app::PlayOptions& options) {
    const auto checked = pounce::app::resolvePlayOptions(cmd, text, options);
    if (checked) return true;
    std::cerr << "pounce " << cmd.get_name() << ": " << checked.error()
              << "\nRun with --help for more information.\n";
    return false;
}

Subcommand addPlay(CLI::App& cli, pounce::app::PlayOptions& options,
                   pounce::app::PlayOptionText& text) {
    auto* cmd = addRunCommand(
        cli, "play", "play the game headless: the autoplay driver, or a scenario script (--script)",
        options, text);
    return {cmd, [cmd, &options, &text] {
                if (!resolved(*cmd, text, options)) return static_cast<int>(BadInput);
                if (!options.replay.empty())
                    return pounce::app::replay::runReplay(options, std::cout, std::cerr);
                return pounce::app::play(options, std::cout, std::cerr);
            }};
}

// `pounce window`: a run with the options of play, and a few of its own, in a window.
Subcommand addWindow(CLI::App& cli, pounce::app::PlayOptions& options,
                     pounce::app::PlayOptionText& text, pounce::app::WindowOptions& window) {
    auto* cmd = addRunCommand(
        cli, "window", "play the game in a window, watch the autoplay driver or run a script in it",
        options, text);
    pounce::app::addWindowOptions(*cmd, window);
    return {cmd, [cmd, &options, &text, &window] {
                if (!resolved(*cmd, text, options)) return static_cast<int>(BadInput);
#ifdef POUNCE_WINDOW
                return pounce::app::runWindow(options, window, std::cout, std::cerr);
#else
                std::cerr << "pounce window: this build has no window (POUNCE_VIEW is off)\n";
                return static_cast<int>(BadInput);
#endif
            }};
}

Subcommand addSweep(CLI::App& cli, pounce::app::sweep::SweepOptions& options) {
    auto* cmd = pounce::app::sweep::addSweepCommand(cli, options, POUNCE_CONTENT_DIR);
    return {cmd, [cmd, &options] { return pounce::app::sweep::runSweepCommand(*cmd, options); }};
}

Subcommand addHelp(CLI::App& cli, std::string& topic) {
    auto* cmd = cli.add_subcommand("help", "reference pages: pounce help lists them");
    cmd->add_option("topic", topic, "scripts, trace, sweep or exit-codes");
    return {cmd, [&topic] { return pounce::app::help(topic, std::cout, std::cerr); }};
}

// The exit status once standard output has taken everything: a full disk or a closed pipe
// behind it is a failure, not a run that went well.
int finished(pounce::app::TerminalOutput& terminal, int code) {
    std::string error;
    if (terminal.finish(error)) return code;
    std::cerr << "pounce: " << error << "\n";
    return code == 0 ? static_cast<int>(BadInput) : code;
}

}  // namespace

namespace {

int command(int argc, char** argv) {
#if defined(POUNCE_WINDOW_PROGRAM) && !defined(POUNCE_WINDOW)
    // The window lives in an executable of its own, so that every other run starts without the
    // display libraries.
    if (argc > 1 && std::string(argv[1]) == "window")
        return pounce::app::runProgramBeside(POUNCE_WINDOW_PROGRAM, argv, std::cerr);
#endif
    pounce::app::TerminalOutput terminal;
    if (terminal.stdoutWasClosed()) {
        std::cerr << "pounce: standard output is closed (give it a file or /dev/null)\n";
        return BadInput;
    }
    CLI::App cli{"pounce: the game, headless or in a window, and sweeps of many seeded runs"};
    cli.set_version_flag("--version", std::string("pounce ") + POUNCE_VERSION);
    cli.require_subcommand(1);
    cli.footer(kExitCodes);

    pounce::app::PlayOptions playOptions, windowRun;
    pounce::app::PlayOptionText playText, windowText;
    pounce::app::WindowOptions window;
    std::string helpTopic;
    pounce::app::sweep::SweepOptions sweepOptions;
    // Each subcommand by its name, in the order help lists them. Setting one up is most of what
    // the command does before a run starts (hundreds of options), so a command line that names
    // a subcommand sets up that one alone, and `pounce --version` none.
    const std::vector<std::pair<std::string, std::function<Subcommand()>>> commands = {
        {"play", [&] { return addPlay(cli, playOptions, playText); }},
        {"help", [&] { return addHelp(cli, helpTopic); }},
        {"window", [&] { return addWindow(cli, windowRun, windowText, window); }},
        {"sweep", [&] { return addSweep(cli, sweepOptions); }},
    };

    // A mistyped subcommand is named as such, with the ones there are.
    const std::string word = argc > 1 && argv[1][0] != '-' ? argv[1] : "";
    const auto named = std::find_if(commands.begin(), commands.end(),
                                    [&word](const auto& c) { return c.first == word; });
    if (!word.empty() && named == commands.end()) {
        std::string names;
        for (const auto& c : commands)
            names += (names.empty() ? "" : ", ") + c.first;
        std::cerr << fmt::format("pounce: unknown command \"{}\" (commands: {})\n", word, names);
        return BadInput;
    }
    std::vector<Subcommand> subcommands;
    if (named != commands.end())
        subcommands.push_back(named->second());
    else if (!(argc == 2 && std::string_view(argv[1]) == "--version"))
        for (const auto& c : commands)
            subcommands.push_back(c.second());

    // Alone, the command shows what it takes.
    if (argc == 1) {
        cli.name(argv[0]);
        std::cerr << cli.help();
        return BadInput;
    }
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A mistake on a subcommand's line is told with the subcommand's name and help.
        for (const auto& s : subcommands)
            if (e.get_exit_code() != 0 && s.app->parsed()) {
                std::string name = "pounce " + s.app->get_name();
                CLI::App* at = s.app;
                while (!at->get_subcommands().empty()) {
                    at = at->get_subcommands().front();
                    name += " " + at->get_name();
                }
                std::string unknown;
                if (dynamic_cast<const CLI::ExtrasError*>(&e))
                    unknown = unknownOptions(*at, std::vector<std::string>(argv + 2, argv + argc));
                std::cerr << name << ": " << (unknown.empty() ? e.what() : unknown) << "\nRun "
                          << name << " --help for its options.\n";
                return BadInput;
            }
        const int code = cli.exit(e);
        return finished(terminal, code == 0 ? 0 : static_cast<int>(BadInput));
    }
    for (const auto& s : subcommands)
        if (s.app->parsed()) return finished(terminal, s.run());
    return BadInput;
}

// Whether the process may end without running the destructors of what outlives the command
// (the type registry above all, thousands of allocations freed one by one for an OS that
// reclaims the pages at once). Not under a sanitizer, whose leak check would mean nothing,
// and not in the window's program, whose sound and display libraries close on their own.
#if defined(__SANITIZE_ADDRESS__) || defined(POUNCE_WINDOW)
constexpr bool kLeaveQuickly = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
constexpr bool kLeaveQuickly = false;
#else
constexpr bool kLeaveQuickly = true;
#endif
#else
constexpr bool kLeaveQuickly = true;
#endif

}  // namespace

int main(int argc, char** argv) {
    const int code = command(argc, argv);
    if (!kLeaveQuickly) return code;
    // Everything a command writes is closed or flushed by the time it returns (the store, the
    // trace, the summary; standard output checked by finished()); the streams are flushed once
    // more for what was written to them since.
    std::cout.flush();
    std::cerr.flush();
    std::clog.flush();
    std::fflush(nullptr);
    std::_Exit(code);
}
