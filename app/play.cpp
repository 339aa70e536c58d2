/*
 * Turns the typed options of a headless run into settings and carries the run out. The order is
 * addPlayOptions, then the parsing of the command line, then resolvePlayOptions, then play.
 * Numbers stay text until resolvePlayOptions reads them, so that a bad one gets a message of its
 * own. play reads the script, starts the session, checks the script, hands control to the script,
 * the front end or the autoplay driver, and then writes the trace's last record and the summary.
 * One exit code travels through these last steps, and a failed write replaces it with BadInput.
 */
#include "play.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "ads_commands.h"
#include "autoplay.h"
#include "engine/scene_manager.h"
#include "fighter.h"
#include "interruption.h"
#include "narration.h"
#include "output_guard.h"
#include "script/literal.h"
#include "script/reference.h"
#include "script/runner.h"

namespace pounce::app {

namespace {

using script::BadInput;

constexpr double kMinFrameTime = 0.0001;
constexpr double kMaxFrameTime = 1.0;
// Small enough that the cast to int in resolvePlayOptions keeps the exact value.
constexpr long long kMaxLevels = 1000000;

// Runs the fighter for one script line. A time past the runner's wait limit stops the script
// before the fight begins; otherwise the script goes on however the fight ends, and the way it
// ended is only told in the text. A later line has to test the result if it matters.
script::Outcome fightCommand(script::Runner& runner, const script::Args& args) {
    double seconds = 120.0;  // the arguments were checked before the run
    if (!args.empty())
        seconds = script::Inspector::parseLiteral(args[0]).value_or(seconds).asNumber();
    if (seconds > runner.waitLimit)
        return script::stop(BadInput, script::pastWaitLimit(runner, seconds));
    const auto r = fight(runner.engine(), seconds);
    return script::goOn(fmt::format("fight: {} after {:.2f} s{}", fightEndName(r.end), r.seconds,
                                    r.message.empty() ? "" : " (" + r.message + ")"));
}

// Both play and scriptReference call this, so a command added here can be used in scripts and
// shows up in their help text.
void addCommands(script::Runner& runner) {
    addAdsCommands(runner);
    runner.addCommand(
        {"fight",
         {{"fight [S]",
           "the autoplay fighter steers the hero toward the nearest live enemy and attacks, "
           "until the kill target is met, the hero is down, or S seconds of game time (default "
           "120, at most the wait limit)",
           "fight 120"}},
         [](const script::Args& a) -> std::string {
             // With no argument the value is 0, which passes the test below, and fightCommand then
             // uses its own 120. Two arguments give 0 here as well, which is why their count is
             // tested separately. The wait limit is left to fightCommand, because this check has
             // no runner to ask.
             const Value v =
                 a.size() == 1 ? script::Inspector::parseLiteral(a[0]).value_or(Value()) : Value(0);
             if (a.size() > 1 || !v.isNumber() || v.asNumber() < 0)
                 return "fight takes an optional number of seconds";
             return "";
         },
         fightCommand});
}

// A number option as typed: finite, within its range, a whole number where it must be.
Result<double> readNumber(const std::string& name, const std::string& text, bool whole, double min,
                          double max, const std::string& range) {
    // Both bounds are included in the range. `range` is only the wording for the message, so it
    // has to be kept in step with `min` and `max` by the caller.
    double d = 0;
    bool isInt = false;
    if (!script::parseNumber(text, d, isInt))
        return failure(
            fmt::format("{}: \"{}\" is not a {}number", name, text, whole ? "whole " : ""));
    // For a whole number 2.5 is refused, as its floor is 2.
    if (whole && (!isInt || d != std::floor(d)))
        return failure(fmt::format("{}: \"{}\" is not a whole number", name, text));
    if (d < min || d > max) return failure(fmt::format("{}: {}, not {}", name, range, text));
    return d;
}

// The script's text, or why a file cannot be read as one.
Result<std::string> readScript(const std::string& path) {
    std::ostringstream ss;
    if (path == "-") {
        ss << std::cin.rdbuf();
        return ss.str();
    }
    std::error_code ec;
    // If the lookup itself fails, `ec` is set and the file is not reported as missing; the attempt
    // to open it below then decides.
    if (!std::filesystem::exists(path, ec) && !ec) {
        if (!std::filesystem::path(path).is_relative())
            return failure(fmt::format("no such file: {}", path));
        return failure(
            fmt::format("no such file: {} (relative paths are taken from the current folder, {})",
                        path, std::filesystem::current_path(ec).string()));
    }
    // A folder can open as a stream on some systems and fail only when read, so it is told apart
    // here, where the message can say what is wrong.
    if (std::filesystem::is_directory(path, ec))
        return failure(fmt::format("the script {} is a folder, not a file", path));
    std::ifstream in(path, std::ios::binary);
    // An empty file makes this insertion set the fail bit of `ss`, not of `in`, so it passes the
    // next test and gives an empty script.
    if (in) ss << in.rdbuf();
    if (!in || in.bad()) return failure(fmt::format("cannot read the script {}", path));
    return ss.str();
}

bool writeSummary(const std::string& path, const nlohmann::json& summary, std::ostream& stdOut) {
    const std::string text = summary.dump(2) + "\n";
    if (path == "-") {
        stdOut << text;
        stdOut.flush();
        return stdOut.good();
    }
    std::ofstream f(path, std::ios::trunc);
    f << text;
    // The text may still sit in the stream's buffer, so a full disk may not show until the flush;
    // the state is tested only after it.
    f.flush();
    return f.good();
}

}  // namespace

// The parser keeps references to the fields of `o` and `text` and fills them when it parses, so
// both must outlive `cmd`'s parsing. Where an option takes the last value, repeating it on the
// command line overrides the earlier one instead of being an error.
void addPlayOptions(CLI::App& cmd, PlayOptions& o, PlayOptionText& text) {
    cmd.add_option("--content", o.session.contentDir, "content folder")
        ->type_name("DIR")
        ->capture_default_str()
        ->take_last();
    cmd.add_option("--prefs", o.session.prefsPath, "preference file, or :memory: for none")
        ->type_name("FILE")
        ->capture_default_str()
        ->take_last();
    cmd.add_option("--scene", o.session.scene,
                   "start in this scene instead of build index 0 (or the script's # scene:)")
        ->type_name("NAME")
        ->take_last();
    cmd.add_option("--script", o.script,
                   "drive the game with a scenario script (- for standard input); see "
                   "pounce help scripts")
        ->type_name("FILE")
        ->take_last();
    cmd.add_option("--levels", text.levels, "autoplay: stop after N levels cleared")
        ->type_name("N")
        ->capture_default_str()
        ->take_last();
    cmd.add_option("--seed", text.seed, "random seed (a whole number from 0)")
        ->type_name("N")
        ->capture_default_str()
        ->take_last();
    cmd.add_option("--dt", text.dt, "frame time in seconds (default 1/60)")
        ->type_name("S")
        ->take_last();
    cmd.add_option("--trace", o.session.traceFile,
                   "write every event as one JSON object per line (- for standard output; the "
                   "narration then goes to standard error)")
        ->type_name("FILE")
        ->take_last();
    cmd.add_option("--trace-positions", text.positionsHz,
                   "trace the hero's and the enemies' positions this many times a second of the "
                   "run's clock (0: never)")
        ->type_name("HZ")
        ->capture_default_str()
        ->take_last();
    cmd.add_option("--trace-skip", text.skip,
                   "kinds of event to leave out of the trace, comma-separated (sound,anim: the "
                   "bulk of a trace)")
        ->type_name("KINDS")
        ->take_last();
    cmd.add_option("--summary", o.summaryFile,
                   "write what the run did as JSON (seed, exit, levels, game overs, kills, coins, "
                   "purchases, ads); - for standard output")
        ->type_name("FILE")
        ->take_last();
    // Without allow_extra_args(false) an option bound to a vector would also swallow the words
    // that follow its value. Here each --set takes one value and is repeated for more.
    cmd.add_option("--set", text.sets,
                   "change a tuning value as its scene loads: SCENE[/OBJECT].[@TYPE.]FIELD[INDEX]"
                   "=VALUE, as in weaponPannel.NeedScore[4]=450 (repeatable)")
        ->type_name("TARGET=VALUE")
        ->allow_extra_args(false);
    // Makes one option for each driver setting. The first listed value is the default, so a
    // setting needs at least one. The reference into the map stays valid while later settings are
    // inserted, which the parser relies on when it stores the typed value.
    for (const DriverSetting& setting : driverSettings()) {
        std::string& value = text.driver[setting.name];
        value = setting.values.front();
        std::string values;
        for (const std::string& v : setting.values)
            values += (values.empty() ? "" : "|") + v;
        cmd.add_option("--" + setting.name, value, setting.help)
            ->type_name(values)
            ->capture_default_str()
            ->take_last();
    }
    cmd.add_option("--driver", text.driverPairs,
                   "autoplay: a driver setting as NAME=VALUE, the same as --NAME VALUE "
                   "(repeatable): videos, skill, shopping, weapons")
        ->type_name("NAME=VALUE")
        ->allow_extra_args(false);
    cmd.add_option("--replay", o.replay,
                   "play a session recorded with pounce window --record again, with the same "
                   "trace and summary")
        ->type_name("FILE")
        ->take_last();
    cmd.add_flag("--force", o.force,
                 "--replay: play a recording of other content or another format version too, "
                 "and tell where it goes its own way");
    cmd.add_option("--wait-limit", text.waitLimit,
                   "scripts: no line may run the game for longer (seconds)")
        ->type_name("S")
        ->capture_default_str()
        ->take_last();
}

// Must run after the command line is parsed, since cmd.count tells a typed option from a default.
// It returns at the first failure, and `o` may then be partly filled. The lists in `o` are cleared
// before they are filled, so a second call does not add to the first.
Result<void> resolvePlayOptions(CLI::App& cmd, const PlayOptionText& text, PlayOptions& o) {
    const auto levels = readNumber("--levels", text.levels, true, 1, kMaxLevels,
                                   fmt::format("at least 1 and at most {}", kMaxLevels));
    if (!levels) return failure(levels.error());
    o.levels = static_cast<int>(*levels);
    o.levelsGiven = cmd.count("--levels") > 0;
    // Seeds take the whole 64-bit range, past what a double holds exactly.
    if (text.seed.empty() || text.seed.find_first_not_of("0123456789") != std::string::npos)
        return failure(fmt::format("--seed: \"{}\" is not a whole number from 0", text.seed));
    // The digits-only test above has to come first: std::stoull accepts a minus sign and wraps
    // around, so -1 would become 18446744073709551615. What can still throw here is a number too
    // large for the type.
    try {
        std::size_t used = 0;
        o.session.seed = std::stoull(text.seed, &used);
    } catch (const std::exception&) {
        return failure(fmt::format("--seed: at most 18446744073709551615, not {}", text.seed));
    }
    // The default text 0.0166667 is a rounded figure, so it is read only when --dt was typed;
    // otherwise the session keeps its own frame time.
    if (cmd.count("--dt")) {
        const auto dt =
            readNumber("--dt", text.dt, false, kMinFrameTime, kMaxFrameTime,
                       fmt::format("a frame lasts {} to {} s", kMinFrameTime, kMaxFrameTime));
        if (!dt) return failure(dt.error());
        o.session.frameTime = *dt;
    }
    const auto waitLimit =
        readNumber("--wait-limit", text.waitLimit, false, 0.001, script::kMaxWaitLimit,
                   fmt::format("more than 0 and at most {:g} seconds", script::kMaxWaitLimit));
    if (!waitLimit) return failure(waitLimit.error());
    o.waitLimit = *waitLimit;
    const auto positions = readNumber("--trace-positions", text.positionsHz, false, 0, 1000,
                                      "0 to 1000 times a second");
    if (!positions) return failure(positions.error());
    o.session.tracePositionsHz = *positions;
    // An empty name means no file in the rest of the code, so a typed but empty one would silently
    // switch the option off.
    for (const char* option : {"--trace", "--summary", "--script"}) {
        if (cmd.count(option) == 0) continue;
        const std::string& given = std::string(option) == "--trace"     ? o.session.traceFile
                                   : std::string(option) == "--summary" ? o.summaryFile
                                                                        : o.script;
        if (given.empty()) return failure(fmt::format("{}: an empty file name", option));
    }
    if (o.session.traceFile == "-" && o.summaryFile == "-")
        return failure(
            "--trace - and --summary - cannot share standard output: the trace's last record is "
            "the summary");
    o.session.traceSkip.clear();
    // Empty parts are dropped: sound,,anim gives the two kinds sound and anim.
    std::stringstream kinds(text.skip);
    for (std::string kind; std::getline(kinds, kind, ',');)
        if (!kind.empty()) o.session.traceSkip.push_back(kind);
    o.session.overrides.clear();
    for (const std::string& set : text.sets) {
        auto parsed = parseOverride(set);
        if (!parsed) return failure(parsed.error());
        o.session.overrides.push_back(std::move(*parsed));
    }
    o.driverGiven.clear();
    // The map holds the defaults too, so all settings are applied, but only the typed ones go into
    // driverGiven, from which play warns when a script runs.
    for (const auto& [name, value] : text.driver) {
        if (auto set = setDriver(o.driver, name, value); !set) return set;
        if (cmd.count("--" + name)) o.driverGiven.push_back("--" + name);
    }
    // The pairs are applied after the named options, so --driver skill=A wins over --skill B
    // wherever the two stand on the command line. Only the first equals sign splits a pair; the
    // value may contain more.
    for (const std::string& pair : text.driverPairs) {
        const auto eq = pair.find('=');
        if (eq == std::string::npos || eq == 0)
            return failure(fmt::format("--driver: \"{}\" is not NAME=VALUE", pair));
        if (auto set = setDriver(o.driver, pair.substr(0, eq), pair.substr(eq + 1)); !set)
            return set;
        o.driverGiven.push_back("--driver " + pair);
    }
    o.startGiven.clear();
    for (const char* option : {"--seed", "--dt", "--scene", "--set", "--prefs", "--script"})
        if (cmd.count(option)) o.startGiven.push_back(option);
    if (o.force && o.replay.empty()) return failure("--force is for --replay");
    if (cmd.count("--replay") && o.replay.empty()) return failure("--replay: an empty file name");
    o.contentGiven = cmd.count("--content") > 0;
    o.prefsGiven = cmd.count("--prefs") > 0;
    std::error_code ec;
    if (!std::filesystem::is_directory(o.session.contentDir, ec))
        return failure(fmt::format("--content: no folder {}", o.session.contentDir));
    // Comes last because it needs the final paths and walks the content folder, which was found to
    // exist just above.
    if (std::string error;
        !outputsAreSafe({{"--trace", o.session.traceFile}, {"--summary", o.summaryFile}},
                        {o.session.prefsPath, o.script, o.session.contentDir, o.replay}, error))
        return failure(error);
    return {};
}

// Builds the help from a runner that never runs a line; its engine and output stream are there
// only because the constructor takes them. Commands that a front end adds are not included.
std::string scriptReference() {
    Engine engine;
    std::ostringstream none;
    script::Runner runner(engine, "", none);
    addCommands(runner);
    return script::reference(runner);
}

// Returns BadInput for a failure before the run starts, and otherwise the code of whatever drove
// the run, unless an interruption or a failed write replaces it. The narration goes to `err` when
// either the trace or the summary takes standard output.
int play(const PlayOptions& o, std::ostream& stdOut, std::ostream& err, RunFrontEnd* frontEnd) {
    // Taken first, so the time in the closing line includes reading the script and starting the
    // session.
    const auto wallStart = std::chrono::steady_clock::now();
    // With the trace on standard output, the narration moves out of its way.
    std::ostream& out = o.session.traceFile == "-" || o.summaryFile == "-" ? err : stdOut;
    std::string error;
    std::vector<script::Line> lines;
    script::Header header;
    std::string scriptName = o.script == "-" ? "<stdin>" : o.script;
    // A copy, because the script's header may change the scene, content folder and store for this
    // run. `o` keeps what was asked for, which the error message for a missing scene needs later.
    SessionOptions so = o.session;
    if (!o.script.empty()) {
        const auto text = readScript(o.script);
        if (!text) {
            err << "pounce: " << text.error() << "\n";
            return BadInput;
        }
        auto parsed = script::parseScript(*text, scriptName, &header);
        if (!parsed) {
            err << parsed.error() << "\n";
            return BadInput;
        }
        lines = std::move(*parsed);
        if (so.scene.empty() && header.scene) so.scene = *header.scene;
        if (!o.contentGiven && header.content) {
            // The header's folder is taken from where the script lies, not from the current
            // folder: levels/a.txt with ../data gives levels/../data, which becomes data. An
            // absolute path replaces the base altogether.
            const auto base = o.script == "-" ? std::filesystem::current_path()
                                              : std::filesystem::path(o.script).parent_path();
            so.contentDir = (base / *header.content).lexically_normal().string();
            if (std::error_code ec; !std::filesystem::is_directory(so.contentDir, ec)) {
                err << fmt::format("{}:{}: # content: no folder {}\n", scriptName,
                                   header.contentLine, so.contentDir);
                return BadInput;
            }
        }
        if (header.store && *header.store != "fresh") {
            err << fmt::format(
                "{}:{}: # store: takes fresh (a script written for a store with "
                "no keys), not \"{}\"\n",
                scriptName, header.storeLine, *header.store);
            return BadInput;
        }
        // A script written for a fresh store leaves the user's own alone unless told otherwise.
        if (header.store && !o.prefsGiven) so.prefsPath = ":memory:";
    }

    // From here on (the script read, the store about to open) Ctrl-C and SIGTERM end the run
    // after its frame rather than the process where it stands.
    stopOnSignals();
    auto session = Session::start(so, error);
    // The rfind at position 0 asks whether the error begins with those words, so this branch
    // depends on the wording Session::start uses.
    if (!session) {
        // A scene the script's header names is the script's mistake: its file and line.
        if (o.session.scene.empty() && header.scene && error.rfind("no scene \"", 0) == 0)
            err << fmt::format("{}:{}: # scene: {}\n", scriptName, header.sceneLine, error);
        else
            err << "pounce: " << error << "\n";
        return BadInput;
    }
    // The front end lets go of the session before the session ends, however the run ends.
    struct Detach {
        // Locals are destroyed in reverse order, so `detach`, declared after `session`, goes first
        // on each way out. It exists before attach is called, so a front end must also accept
        // detach after an attach that failed.
        RunFrontEnd* frontEnd;
        ~Detach() {
            if (frontEnd) frontEnd->detach();
        }
    } detach{frontEnd};
    if (frontEnd && !frontEnd->attach(*session, error)) {
        err << error << "\n";
        return BadInput;
    }
    Engine& engine = session->engine();
    RunTally tally;
    // A script is checked whole before the run starts: a bad line is told first and alone.
    std::optional<script::Runner> runner;
    if (!o.script.empty()) {
        runner.emplace(engine, scriptName, out, err);
        // The limit and the commands must be in place before the check, which goes through the
        // script's lines, and before the run, where fightCommand reads the limit.
        runner->waitLimit = o.waitLimit;
        addCommands(*runner);
        if (frontEnd) frontEnd->addCommands(*runner);
        // A scene that fails to load does not by itself end a script line, so the session is asked
        // for new errors and the script is stopped with BadInput.
        runner->afterLine = [&session]() -> Result<void, script::Stop> {
            if (auto e = session->newContentError())
                return script::stop(BadInput, "a scene failed to load: " + *e);
            return {};
        };
        if (auto checked = runner->check(lines); !checked) {
            err << checked.error() << "\n";
            return BadInput;
        }
    }
    if (runner && o.levelsGiven)
        err << "pounce: --levels is for the autoplay driver; the script runs to its end\n";
    // Without a script the list is empty and nothing is told. These are warnings only; the run
    // goes on.
    for (const std::string& option : runner ? o.driverGiven : std::vector<std::string>{})
        err << "pounce: " << option << " is for the autoplay driver; the script plays itself\n";
    // Set up before the run so that its events are told and counted, and after the check so that a
    // bad script is reported without narration.
    narrate(engine, out, tally);
    out << session->storeLine() << "\n";
    out << stamp(engine) << "scene \"" << engine.scenes().activeSceneName()
        << "\" (times are the run's clock, frames x frame time; game time stands still while "
           "the game is paused)"
        << std::endl;

    // A signal, or a front end that goes away, stops the run at the end of a frame.
    auto check = std::make_unique<InterruptionCheck>(
        frontEnd ? std::function<std::string()>([frontEnd] { return frontEnd->interruption(); })
                 : std::function<std::string()>());
    // The engine takes ownership of the check below, so this reference is kept for the disarm call
    // after the run.
    InterruptionCheck& interruption = *check;
    engine.addSystem(std::move(check));
    int code = 0;
    std::string interrupted;
    try {
        if (runner) {
            code = runner->run(lines);
        } else if (frontEnd && !frontEnd->autoplay()) {
            code = frontEnd->run(*session);
        } else {
            code = autoplay(*session, o.levels, out, tally, &err, o.driver);
        }
        // Inside the try block, after the run: an interruption jumps past it, so the front end's
        // finish is called only for a run that came to its own end.
        if (frontEnd) code = frontEnd->finish(*session, code, out, err);
    } catch (const Interrupted& stop) {
        interrupted = stop.why;
        code = kInterrupted;
    }
    // A failed expectation may come from keys an earlier run left in the store, so the user is
    // told about them; the exit code stays the same.
    if (runner && code == script::ExpectFailed && session->storeKeysAtStart() > 0)
        err << fmt::format(
            "this run used the store {}, which was not fresh; scripts are written for a fresh "
            "store (--prefs :memory:)\n",
            so.prefsPath);
    // An Interrupted thrown from here on would not be caught in this function, so the check is
    // disarmed before the closing work.
    interruption.disarm();
    // A script, run or replayed, is named in the summary; only when there is neither does the
    // summary get the number of levels instead.
    const std::string summaryScript = o.script.empty() ? o.replayedScript : scriptName;
    auto summary = summaryJson(engine, tally, code,
                               summaryScript.empty() ? std::optional<int>(o.levels) : std::nullopt,
                               summaryScript);
    if (!interrupted.empty()) summary["interrupted"] = true;
    // Has to come before the trace is closed, as it is the trace's last record.
    engine.trace().event("summary", summary);
    if (!so.traceFile.empty())
        for (const std::string& kind : session->traceSkipsNeverSeen())
            err << fmt::format(
                "pounce: --trace-skip {}: no event of that kind in this run (docs/trace.md lists "
                "the kinds)\n",
                kind);
    if (!engine.trace().close()) {
        // Flushed first so that the error comes after the narration when both reach the same
        // terminal.
        out.flush();
        err << fmt::format("pounce: the trace {} could not be written completely\n",
                           so.traceFile == "-" ? "on standard output" : so.traceFile);
        code = BadInput;
    }
    if (!o.summaryFile.empty()) {
        // `summary` was built before the trace was closed. If closing failed after a run that
        // ended with 0, the record sent to the trace was made with 0, while this copy gets
        // BadInput.
        auto written = summary;
        written["exit"] = code;
        // Given `stdOut` rather than `out`, which is the error stream when the summary goes to
        // standard output.
        if (!writeSummary(o.summaryFile, written, stdOut)) {
            out.flush();
            err << fmt::format("pounce: cannot write the summary {}\n", o.summaryFile);
            code = BadInput;
        }
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // Printed last, so the code it shows already includes a failed trace or summary.
    out << summaryLine(engine, tally, code, wall)
        << (interrupted.empty() ? "" : " (interrupted: " + interrupted + ")") << "\n";
    return code;
}

}  // namespace pounce::app
