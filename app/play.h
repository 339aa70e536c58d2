#pragma once
// `pounce play`: one headless run, driven by the autoplay driver or by a scenario script, with
// its narration, trace and summary. The options are shared with other front ends of a run.
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "driver_settings.h"
#include "engine/result.h"
#include "session.h"

namespace CLI {
class App;
}
namespace pounce::script {
class Runner;
}

namespace pounce::app {

struct PlayOptions {
    SessionOptions session;
    bool contentGiven = false;  // --content given: a script's own content header gives way
    bool prefsGiven = false;    // --prefs given: a script's "# store: fresh" gives way
    std::string script;         // empty: autoplay; "-": standard input
    int levels = 3;
    bool levelsGiven = false;
    DriverSettings driver;
    std::vector<std::string> driverGiven;  // the driver's options given, as "--videos"
    double waitLimit = 600.0;
    std::string summaryFile;  // the summary as JSON; "-": standard output
    std::string replay;       // a recorded session to play again (--replay FILE)
    bool force = false;       // --force: play a recording made of other content or format
    // The options given that a recording brings its own values for (--seed, --dt...).
    std::vector<std::string> startGiven;
    // A replayed session's summary tells the script the recorded window ran, as that one did.
    std::string replayedScript;
};

// The options as typed, read into PlayOptions by resolvePlayOptions so that a bad number is
// told in words a user understands.
struct PlayOptionText {
    std::string levels = "3", seed = "1", dt = "0.0166667", waitLimit = "600";
    std::string positionsHz = "0", skip;
    std::vector<std::string> sets;              // --set TARGET=VALUE, as typed
    std::map<std::string, std::string> driver;  // each driver setting's value, as typed
    std::vector<std::string> driverPairs;       // --driver NAME=VALUE, as typed
};

// Adds the options of a run to a subcommand (play, and any other front end of a run).
void addPlayOptions(CLI::App& command, PlayOptions& options, PlayOptionText& text);
// Checks and converts the typed options; a failure says which and why ("--levels: ...").
Result<void> resolvePlayOptions(CLI::App& command, const PlayOptionText& text,
                                PlayOptions& options);

// A front end that shows a run and takes part in it (the window). It is attached once the session
// has started and detached before the session ends; it adds its commands to a script's runner;
// without a script it either leaves the run to the autoplay driver or runs the game itself (a
// person playing); it has the last word before the summary.
class RunFrontEnd {
  public:
    virtual ~RunFrontEnd() = default;
    // False with `error` (the whole line to tell) when it cannot: the run ends with exit 2.
    virtual bool attach(Session& session, std::string& error) = 0;
    virtual void detach() {}
    virtual void addCommands(script::Runner& runner) { (void)runner; }
    virtual bool autoplay() const { return true; }
    // Runs the game when it does not leave it to the autoplay driver; the exit status.
    virtual int run(Session& session) {
        (void)session;
        return 0;
    }
    // Why the run cannot go on although nothing failed (the window was closed while autoplay
    // or a script plays in it), asked at the end of every frame; "" while it can.
    virtual std::string interruption() const { return ""; }
    // After the run; the exit status, `code` unless the front end fails at the end.
    virtual int finish(Session& session, int code, std::ostream& out, std::ostream& err) {
        (void)session, (void)out, (void)err;
        return code;
    }
};

// Runs the game: narration on `out`, failures on `err`; the exit status. Once the script is
// read, SIGINT and SIGTERM stop the run after its frame (exit 130).
int play(const PlayOptions& options, std::ostream& out, std::ostream& err,
         RunFrontEnd* frontEnd = nullptr);

// The text of `pounce help scripts`.
std::string scriptReference();

}  // namespace pounce::app
