#pragma once
// `pounce play`: one headless run, driven by the autoplay driver or by a scenario script, with
// its narration, trace and summary. The options are shared with other front ends of a run.
#include <ostream>
#include <string>
#include <vector>

#include "session.h"

namespace CLI {
class App;
}

namespace pounce::app {

struct PlayOptions {
    SessionOptions session;
    bool contentGiven = false;  // --content given: a script's own content header gives way
    std::string script;         // empty: autoplay; "-": standard input
    int levels = 3;
    bool levelsGiven = false;
    double waitLimit = 600.0;
    std::string summaryFile;  // the summary as JSON; "-": standard output
};

// The options as typed, read into PlayOptions by resolvePlayOptions so that a bad number is
// told in words a user understands.
struct PlayOptionText {
    std::string levels = "3", seed = "1", dt = "0.0166667", waitLimit = "600";
    std::string positionsHz = "0", skip;
    std::vector<std::string> sets;  // --set TARGET=VALUE, as typed
};

// Adds the options of a run to a subcommand (play, and any other front end of a run).
void addPlayOptions(CLI::App& command, PlayOptions& options, PlayOptionText& text);
// Checks and converts the typed numbers; false with `error` ("--levels: ...").
bool resolvePlayOptions(CLI::App& command, const PlayOptionText& text, PlayOptions& options,
                        std::string& error);

// Runs the game: narration on `out`, failures on `err`; the exit status.
int play(const PlayOptions& options, std::ostream& out, std::ostream& err);

// The text of `pounce help scripts`.
std::string scriptReference();

}  // namespace pounce::app
