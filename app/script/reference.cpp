/*
 * Assembles the script reference as one Markdown string, alternating fixed prose with table rows
 * made from Form entries. The rows come from the runner's commands, the window's forms, and the
 * inspector's value forms and named values, so they follow those tables by themselves. The prose
 * does not: the header settings, exit statuses and operators are written out here and have to be
 * edited when the behaviour they describe changes.
 */
#include "script/reference.h"

#include <fmt/format.h>

#include "script/runner.h"
#include "script/window_forms.h"

namespace pounce::script {

namespace {

// A bare "|" would end the table cell, so "a|b" is written as "a\|b". Other characters pass
// unchanged, which means a form's texts must not hold line breaks: one would cut the row in two.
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

// An empty text gives an empty cell instead of two stray backticks; an extension added without
// forms has such an example. The pipe is escaped inside the backticks too, because Markdown tables
// split cells before they look at code spans.
std::string code(const std::string& s) {
    return s.empty() ? "" : "`" + cell(s) + "`";
}

// The summary goes in without backticks, so Markdown written in it takes effect.
void row(std::string& out, const Form& f) {
    out += fmt::format("| {} | {} | {} |\n", code(f.syntax), cell(f.summary), code(f.example));
}

}  // namespace

// Each fixed piece that opens a table ends right after the separator line, so the rows appended
// next belong to it. The following piece starts with a line break, which leaves the blank line
// that closes the table.
std::string reference(const Runner& runner) {
    std::string out = R"(# Scenario scripts

`pounce play --script FILE` drives the game with a script instead of the autoplay driver
(`--script -` reads standard input). This page is written by `pounce help scripts` from the
command's own tables. Every example under `tests/scenarios/` runs as it is on a fresh store;
those that need one say `# store: fresh`, and without `--prefs` run on `:memory:`
(`pounce play --script tests/scenarios/level/pause.pounce`). On a store with saved progress the
level, the coins and the weapons differ and a script's expectations may not hold: the first line
of the narration names the store and its keys, and a failed `expect` on a store that was not
fresh says so.

One command a line; `#` starts a comment; strings are in double quotes, with the escapes `\"`,
`\\`, `\n` and `\t`. Comment lines before the first command may hold settings:

| header | effect |
|---|---|
| `# scene: NAME` | start in that scene instead of build index 0 (`--scene` overrides it) |
| `# content: DIR` | the content folder, relative to the script's folder (`--content` overrides it) |
| `# store: fresh` | the script expects a store with no keys: without `--prefs` it runs on `:memory:`, not on the user's store |

Every line is checked before the first one runs. Exit status: 0 every line ran, 1 an `expect`
or `wait until` failed, 2 a bad script, bad content or bad usage, 3 the game quit before the
script ended. Failures name the file and line, on standard error.

## Commands

| command | what it does | example |
|---|---|---|
)";
    // Rows keep the order of the runner's table, one for each form, so a command written in three
    // ways takes three rows. Commands added to the runner before this call are included.
    for (const Command& c : runner.commands())
        for (const Form& f : c.forms)
            row(out, f);
    out += R"(
## In the window

`pounce window --script FILE` runs a script in a window (under `xvfb-run -s "-screen 0
1280x720x24"` where there is no display), with every command above and these, which send
window events as a person's clicks and keys arrive: the window takes them from the end of the
next frame on (a click's release a frame later, a drag over four frames). `pounce play` refuses
them.

| command | what it does | example |
|---|---|---|
)";
    // Taken from the window's own list, not from the runner, so the page shows them even when this
    // runner cannot run them.
    for (const Form& f : windowForms())
        row(out, f);
    out += R"(
## Values

A VALUE names something of the running game; the same paths are read by `expect`, `print` and
`wait until` and written by `set`. Objects are named by their paths in the scene's file,
`content/scenes/NAME.json` (children nest under their parents; the parts under `content/parts/`
stand where a scene includes them); a path that is not there is reported with what its parent
holds.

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
    // Unlike the value forms above, these names come from this runner's inspector object.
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
