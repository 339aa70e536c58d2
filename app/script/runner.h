#pragma once
// Runs a scenario script against the running game, one command a line. Every command is one
// entry of a table (name, the forms it is written in, a check before the run, the run itself):
// the same table checks a script, runs it and writes the script reference.
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/result.h"
#include "script/form.h"
#include "script/inspector.h"
#include "script/tokenizer.h"

namespace pounce {
class Engine;
}

namespace pounce::script {

enum Exit { Done = 0, ExpectFailed = 1, BadInput = 2, QuitEarly = 3 };

// Why a line ends the script: its exit status (above 0) and the words that explain it.
struct Stop {
    int code = BadInput;
    std::string message;
};
inline Unexpected<Stop> stop(int code, std::string message) {
    return Unexpected<Stop>(Stop{code, std::move(message)});
}

// What a command's run answers: the script goes on, with a remark printed at the line's place
// ("" for none), or it stops.
using Outcome = Result<std::string, Stop>;
inline Outcome goOn(std::string remark = {}) {
    return Outcome(std::move(remark));
}

struct Line {
    int number = 0;
    std::string text;
    std::vector<Token> tokens;
};

// Settings a script may give in its leading comment lines ("# scene: Dry").
struct Header {
    std::optional<std::string> scene;    // start in this scene
    int sceneLine = 0;                   // the line that names it
    std::optional<std::string> content;  // content folder, relative to the script's folder
    int contentLine = 0;                 // the line that names it
    std::optional<std::string> store;    // "fresh": the script expects a store with no keys
    int storeLine = 0;                   // the line that says so
};

// Reads a script's lines; a line that does not tokenize fails as "file:line: message".
Result<std::vector<Line>> parseScript(const std::string& text, const std::string& file,
                                      Header* header = nullptr);

// The longest a wait limit may be: about 31 years of game time, so that every wait's frame
// count stays a number the engine can count to.
inline constexpr double kMaxWaitLimit = 1e9;

class Runner;
using Args = std::vector<Token>;  // a line's tokens after the command's name

struct Command {
    std::string name;
    std::vector<Form> forms;  // for the reference: every way of writing it
    // What is wrong with the arguments before anything runs, or "". May be empty.
    std::function<std::string(const Args&)> check;
    // Runs the line: goOn (with a remark, perhaps), or the stop that ends the script.
    std::function<Outcome(Runner&, const Args&)> run;
};

class Runner {
  public:
    // Remarks, `print` and failures go to `out`, or to `err` when given: one stream for every
    // failure of a script, whether found before the run or during it.
    Runner(Engine& engine, std::string file, std::ostream& out);
    Runner(Engine& engine, std::string file, std::ostream& out, std::ostream& err);

    // A command that another part of the program provides ("fight", "ads"), answering as a
    // command's run does. Its arguments are checked when it runs.
    using Extension = std::function<Outcome(const std::vector<Token>& args)>;
    void addCommand(const std::string& name, Extension e, std::vector<Form> forms = {});
    // A command with its own check; replaces a command of the same name.
    void addCommand(Command c);
    const std::vector<Command>& commands() const { return commands_; }
    const Command* command(const std::string& name) const;

    Inspector& inspector() { return inspector_; }
    const Inspector& inspector() const { return inspector_; }
    Engine& engine() { return engine_; }
    std::ostream& out() { return out_; }

    // No line may run the game for longer than this (unscaled seconds; `wait limit S` and the
    // command's --wait-limit change it, up to kMaxWaitLimit).
    double waitLimit = 600.0;
    // The log line after the one the last `expect log` matched.
    std::size_t logCursor = 0;

    // Checks every line's command and arguments before anything runs.
    Result<void> check(const std::vector<Line>& lines) const;
    // Runs the lines; the exit status of the run.
    int run(const std::vector<Line>& lines);
    // Runs one line: it goes on, or the stop that ends the run, already told (front ends that
    // step a script line by line).
    Result<void, Stop> runLine(const Line& line);

    // Called after every line that went on; a stop ends the run with its message (the command
    // stops on content that fails to load).
    std::function<Result<void, Stop>()> afterLine;

  private:
    Unexpected<Stop> fail(const Line& line, Stop why);

    Engine& engine_;
    std::string file_;
    std::ostream& out_;
    std::ostream& err_;
    Inspector inspector_;
    std::vector<Command> commands_;
};

// Why a line that would run the game for `seconds` may not: past the runner's wait limit.
std::string pastWaitLimit(const Runner& runner, double seconds);

// The built-in commands, in the order of the reference.
std::vector<Command> builtinCommands();

}  // namespace pounce::script
