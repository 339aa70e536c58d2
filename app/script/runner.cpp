/*
 * Takes a script from text to exit status. parseScript cuts the text into numbered, tokenized
 * lines, check looks at all of them without running anything, and run passes them one by one to
 * runLine. run does not call check itself, so a caller who wants bad lines found before the game
 * moves must call it first. Both look commands up in the same table, which addCommand extends. A
 * line that stops goes through fail, which reports it, and its code becomes the result of run.
 */
#include "script/runner.h"

#include <algorithm>
#include <sstream>

#include <fmt/format.h>

#include "engine/engine.h"
#include "engine/short_text.h"
#include "script/window_forms.h"

namespace pounce::script {

namespace {

// "# key: value" in the comment lines before the first command.
void readHeaderLine(const std::string& raw, int number, Header& h) {
    const std::size_t hash = raw.find_first_not_of(" \t");
    if (hash == std::string::npos || raw[hash] != '#') return;
    const std::size_t colon = raw.find(':', hash);
    // An ordinary comment without a colon is no setting. The first colon splits the line, so a
    // value may contain further ones.
    if (colon == std::string::npos) return;
    auto trim = [](std::string s) {
        // For a text of blanks alone the search finds nothing and this erases everything; the next
        // line then works on an empty string.
        s.erase(0, s.find_first_not_of(" \t"));
        s.erase(s.find_last_not_of(" \t") + 1);
        return s;
    };
    const std::string key = trim(raw.substr(hash + 1, colon - hash - 1));
    const std::string value = trim(raw.substr(colon + 1));
    // A setting without a value is ignored and leaves an earlier one standing. Otherwise a
    // repeated key overwrites the value and its line number, and unknown keys pass silently.
    if (value.empty()) return;
    if (key == "scene") {
        h.scene = value;
        h.sceneLine = number;
    }
    if (key == "content") {
        h.content = value;
        h.contentLine = number;
    }
    if (key == "store") {
        h.store = value;
        h.storeLine = number;
    }
}

}  // namespace

Result<std::vector<Line>> parseScript(const std::string& text, const std::string& file,
                                      Header* header) {
    std::vector<Line> out;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Blank and comment lines count as well, so the numbers in messages match the file.
        ++number;
        // getline removes "\n" alone, so a file with Windows line ends would keep "\r" at the end
        // of each line's text.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // Editors that save UTF-8 with a byte order mark put it before the first command.
        if (number == 1 && raw.rfind("\xEF\xBB\xBF", 0) == 0) raw.erase(0, 3);
        auto tokens = tokenize(raw);
        if (!tokens) return failure(fmt::format("{}:{}: {}", file, number, tokens.error()));
        Line line{number, raw, std::move(*tokens)};
        if (line.tokens.empty()) {
            // No tokens means a blank or comment line, and an empty `out` means that no command
            // has come yet. A setting after the first command is therefore just a comment.
            if (header && out.empty()) readHeaderLine(raw, number, *header);
            continue;
        }
        out.push_back(std::move(line));
    }
    return out;
}

Runner::Runner(Engine& engine, std::string file, std::ostream& out)
    : Runner(engine, std::move(file), out, out) {}

Runner::Runner(Engine& engine, std::string file, std::ostream& out, std::ostream& err)
    : engine_(engine),
      file_(std::move(file)),
      out_(out),
      err_(err),
      inspector_(engine),
      commands_(builtinCommands()) {}

// The command gets no check, so check() accepts its arguments and the extension has to judge them
// when it runs. Without forms, a command named "fight" is listed as "fight ...".
void Runner::addCommand(const std::string& name, Extension e, std::vector<Form> forms) {
    if (forms.empty()) forms.push_back({name + " ...", "", ""});
    addCommand(
        {name, std::move(forms), {}, [e = std::move(e)](Runner&, const Args& a) { return e(a); }});
}

// A replacement takes the old entry's place, which keeps the order of the reference. command()
// returns pointers into this vector, so none may be held across a call to this.
void Runner::addCommand(Command c) {
    auto same = [&](const Command& x) { return x.name == c.name; };
    if (auto it = std::find_if(commands_.begin(), commands_.end(), same); it != commands_.end())
        *it = std::move(c);
    else
        commands_.push_back(std::move(c));
}

const Command* Runner::command(const std::string& name) const {
    for (const Command& c : commands_)
        if (c.name == name) return &c;
    return nullptr;
}

Result<void> Runner::check(const std::vector<Line>& lines) const {
    for (const Line& l : lines) {
        // There is a first token because parseScript drops lines without any; lines built
        // elsewhere must keep to that, here and in runLine.
        const std::string& name = l.tokens[0].raw;
        const Command* c = command(name);
        std::string e;
        // The runner's own table is asked first, so once the window has added its commands they
        // are checked like the others.
        if (!c && isWindowCommand(name))
            e = fmt::format(
                "\"{}\" is a command of the window: pounce window --script FILE "
                "(pounce help scripts lists them)",
                name);
        else if (!c)
            e = fmt::format("unknown command \"{}\" (pounce help scripts lists them)", name);
        else if (c->check)
            e = c->check(Args(l.tokens.begin() + 1, l.tokens.end()));
        if (!e.empty())
            return failure(
                fmt::format("{}:{}: {}", file_, l.number, shortText(e, 2 * kQuoteLimit)));
    }
    return {};
}

// Flushes the remarks before writing the failure, so that they appear in order when both streams
// end in one place. The report is shortened, while the trace gets the full message. `message`
// refers into `why`, so the move must come last.
Unexpected<Stop> Runner::fail(const Line& line, Stop why) {
    const std::string& message = why.message;
    out_.flush();
    // A line may hold a value of any size; the report quotes its beginning.
    err_ << fmt::format("{}:{}: {}\n", file_, line.number, shortText(message, 2 * kQuoteLimit));
    err_ << fmt::format("    {}\n", shortText(line.text));
    err_.flush();
    engine_.trace().event("script.fail", {{"line", line.number}, {"message", message}});
    return Unexpected<Stop>(std::move(why));
}

Result<void, Stop> Runner::runLine(const Line& line) {
    // Tested before a line, not after it: a quit during the last line is not reported here.
    if (engine_.application().quitRequested())
        return fail(line, {QuitEarly, "the game quit before this line"});
    const Command* c = command(line.tokens[0].raw);
    if (!c)
        return fail(line, {BadInput, fmt::format("unknown command \"{}\"", line.tokens[0].raw)});
    // Recorded before the command runs, so that events it causes follow it in the trace.
    engine_.trace().event("script", {{"line", line.number}, {"command", line.text}});
    const Outcome ran = c->run(*this, Args(line.tokens.begin() + 1, line.tokens.end()));
    if (!ran) return fail(line, ran.error());
    if (const std::string& remark = *ran; !remark.empty())
        out_ << fmt::format("{}:{}: {}\n", file_, line.number, shortText(remark, 2 * kQuoteLimit))
             << std::flush;
    // Comes after the remark is printed. A stop from here is reported against this line although
    // its command succeeded.
    if (afterLine)
        if (auto after = afterLine(); !after) return fail(line, after.error());
    return {};
}

std::string pastWaitLimit(const Runner& runner, double seconds) {
    return fmt::format("{:g} s is past the wait limit of {:g} s (raise it with \"wait limit S\")",
                       seconds, runner.waitLimit);
}

int Runner::run(const std::vector<Line>& lines) {
    // fail has already reported the stop, so the code alone is passed on. An empty script gives
    // Done.
    for (const Line& l : lines)
        if (auto ran = runLine(l); !ran) return ran.error().code;
    return Done;
}

}  // namespace pounce::script
