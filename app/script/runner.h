#pragma once
// Runs a scenario script against the running game, one command a line.
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "script/inspector.h"
#include "script/tokenizer.h"

namespace pounce {
class Engine;
}

namespace pounce::script {

enum Exit { Done = 0, ExpectFailed = 1, BadInput = 2, QuitEarly = 3 };

struct Line {
    int number = 0;
    std::string text;
    std::vector<Token> tokens;
};

// Reads a script; a line that does not tokenize is reported as "file:line: message".
bool parseScript(const std::string& text, const std::string& file, std::vector<Line>& out,
                 std::string& error);

class Runner {
  public:
    Runner(Engine& engine, std::string file, std::ostream& out);

    // A command that another part of the program provides ("fight", "ads"). It returns -1 to go
    // on (a message in `error` is printed) or an exit code above 0 to stop, explained by `error`.
    using Extension = std::function<int(const std::vector<Token>& args, std::string& error)>;
    void addCommand(const std::string& name, Extension e) { extensions_[name] = std::move(e); }
    Inspector& inspector() { return inspector_; }

    // Checks every line's command and arguments before anything runs.
    bool check(const std::vector<Line>& lines, std::string& error) const;
    // Runs the lines; the exit status of the run.
    int run(const std::vector<Line>& lines);

  private:
    int execute(const Line& line);
    int fail(const Line& line, int code, const std::string& message);

    Engine& engine_;
    std::string file_;
    std::ostream& out_;
    Inspector inspector_;
    std::map<std::string, Extension> extensions_;
    std::size_t logCursor_ = 0;
};

}  // namespace pounce::script
