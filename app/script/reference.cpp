#include "script/reference.h"

#include <fmt/format.h>

#include "script/runner.h"

namespace pounce::script {

namespace {

std::string cell(const std::string& s) {
    std::string out;
    for (const char c : s) {
        if (c == '|')
            out += "\\|";
        else
            out += c;
    }
    return out;
}

std::string code(const std::string& s) {
    return s.empty() ? "" : "`" + cell(s) + "`";
}

void row(std::string& out, const Form& f) {
    out += fmt::format("| {} | {} | {} |\n", code(f.syntax), cell(f.summary), code(f.example));
}

}  // namespace

std::string reference(const Runner& runner) {
    std::string out = R"(# Scenario scripts

`pounce play --script FILE` drives the game with a script instead of the autoplay driver
(`--script -` reads standard input). This page is written by `pounce help scripts` from the
command's own tables; every example under `tests/scenarios/` runs as it is.

One command a line; `#` starts a comment; strings are in double quotes, with the escapes `\"`,
`\\`, `\n` and `\t`. Comment lines before the first command may hold settings:

| header | effect |
|---|---|
| `# scene: NAME` | start in that scene instead of build index 0 (`--scene` overrides it) |
| `# content: DIR` | the content folder, relative to the script's folder (`--content` overrides it) |

Every line is checked before the first one runs. Exit status: 0 every line ran, 1 an `expect`
or `wait until` failed, 2 a bad script, bad content or bad usage, 3 the game quit before the
script ended. Failures name the file and line, on standard error.

## Commands

| command | what it does | example |
|---|---|---|
)";
    for (const Command& c : runner.commands())
        for (const Form& f : c.forms)
            row(out, f);
    out += R"(
## Values

A VALUE names something of the running game; the same paths are read by `expect`, `print` and
`wait until` and written by `set`.

| value | what it is | example |
|---|---|---|
)";
    for (const Form& f : Inspector::valueForms())
        row(out, f);
    out += R"(
Values by name:

| name | what it is | example |
|---|---|---|
)";
    for (const auto& n : runner.inspector().namedValues())
        row(out, n.form);
    out += R"(
## Operators

| operator | meaning | example |
|---|---|---|
| `==` | equal (numbers within 1e-5; a value compared with a string reads as text) | `expect scene == "Dry"` |
| `!=` | not equal | `expect @InGamelevleGreen.Level_no.text != "LEVEL 1"` |
| `<` `<=` | less, less or equal (numbers) | `expect static death_counter < 6` |
| `>` `>=` | greater, greater or equal (numbers) | `expect prefs int coins >= 30` |
)";
    return out;
}

}  // namespace pounce::script
