// The pounce command end to end: scripts, exit codes, errors and traces.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "command_run.h"

namespace {

using pounce::testing::capture;
using pounce::testing::CommandRun;
using pounce::testing::shell;

// Joins without normalising, so "../../docs/scripts.md" climbs out of the test folder when the
// file is opened, and an empty `rel` gives the test folder itself with a trailing slash, which one
// bad-option case relies on.
std::string here(const std::string& rel) {
    return std::string(POUNCE_TEST_DIR) + "/" + rel;
}

// Plays `script` on the demo content with a store held in memory, so what one call saves is not
// there for the next. `args` is pasted unquoted into the shell line, ahead of --script: a caller
// whose argument holds spaces or is empty must quote it for the shell.
CommandRun pounce(const std::string& args, const std::string& script) {
    static int serial = 0;  // tests of this suite run in parallel processes: names must differ
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test's name keeps parallel processes apart and the counter keeps the calls of one
    // process apart: the second call of a process that runs only AScriptDrivesTheSceneAndChecksIt
    // would end in "_AScriptDrivesTheSceneAndChecksIt_2.pounce". The trace comparison further down
    // has to allow for these differing names.
    const std::string path = ::testing::TempDir() + "pounce_" + info->name() + "_" +
                             std::to_string(++serial) + ".pounce";
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // whole script is on disk before the command opens it.
    std::ofstream(path) << script;
    return shell(std::string(POUNCE_BINARY) + " play --prefs :memory: --content " +
                 here("demo_content") + " " + args + " --script " + path);
}

// Scripts on the demo content, each with the exit status it must end with and a part of what
// it must say.
struct ScriptCase {
    // The script's text itself, not a file name; the helper writes it to a file before the run.
    const char* script;
    // 1 where an expectation or a timed wait did not hold, 2 where the script or something it
    // names was refused, 0 where it ran to its end.
    int code;
    // A substring of the output, not the whole of it. An empty one is found at position 0 of
    // whatever was printed, so such a case checks only the exit status.
    const char* says;
};

// Uses EXPECT and not ASSERT, so one failing case does not hide those after it. The script is
// printed with a failure because nothing else tells the cases of a table apart.
void expectEach(std::initializer_list<ScriptCase> cases) {
    for (const ScriptCase& c : cases) {
        const CommandRun r = pounce("", c.script);
        EXPECT_EQ(r.code, c.code) << c.script << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.script << r.out;
    }
}

// The lines build on each other: the click hides the label, yet its text is set and read
// afterwards, so an inactive object can still be reached. The slider is put at 3.6 and reads 4, a
// whole number. The camera's animation is running right after the click and has ended 0.3 s later.
TEST(Command, AScriptDrivesTheSceneAndChecksIt) {
    const CommandRun r = pounce("", R"(# a button, a slider and the values they change
expect scene == "Start"
expect Canvas/Label.text == "hello"
click Canvas/Hide
expect Canvas/Label.active == false
expect "Main Camera".playing == true
wait 0.3
expect "Main Camera".playing == false
slide Canvas/Volume 3.6
expect Canvas/Volume.value == 4
set Canvas/Label.text "bye"
expect @Text.text == "bye"
prefs set int coins 120
expect prefs int coins == 120
expect prefs has coins == true
expect count Text == 1
expect (1, 2, 3).magnitude > 3.7
print @Slider.maxValue
)");
    EXPECT_EQ(r.code, 0) << r.out;
    // A print is echoed as the expression, " = " and the value. The newlines on both sides of the
    // needle demand that it stand on a line of its own, without a prefix.
    EXPECT_NE(r.out.find("\n@Slider.maxValue = 10\n"), std::string::npos) << r.out;
}

// Writing one component leaves the others: (1, 2, 3) with y set to 5 reads (1, 5, 3). In the list
// literal the comma inside "a, b" does not split the string, so index 2 is the vector and its y is
// 2. The static is written with its class name and read back without it.
TEST(Command, SetWritesWhatReadingNamesAndStringsCarryEscapes) {
    const CommandRun r = pounce("", R"(set Canvas/Label.text "say \"hi\"\\ \n"
expect Canvas/Label.text == "say \"hi\"\\ \n"
set "Main Camera".position (1, 2, 3)
set "Main Camera".position.y 5
expect "Main Camera".position == (1, 5, 3)
set static InGamelevleGreen.totalEnemies 9
expect static totalEnemies == 9
expect [1, "a, b", (1, 2, 3), []][2].y == 2
expect [10, 20, 30].length == 3
set timescale 0.5
expect timescale == 0.5
print Canvas/Label.text
)");
    EXPECT_EQ(r.code, 0) << r.out;
    // Printing gives the value back in the form a script would take: the quotes, the backslash and
    // the line break inside the text come out as two-character escapes, and only the last \n of
    // this needle is a real line end.
    EXPECT_NE(r.out.find("Canvas/Label.text = \"say \\\"hi\\\"\\\\ \\n\"\n"), std::string::npos)
        << r.out;
}

TEST(Command, LogExpectationsMatchQuotedLinesInOrder) {
    // Held in the script's own quoted form, outer quotes and backslashes included, so that the
    // same text can be pasted into a command and looked for in the error message.
    const std::string line = R"("Scene \"Nowhere\" is not in the build; staying in \"Start\"")";
    // A matched log line is used up: "expect log" finds the message and moves past it, so the
    // "expect no log" right after it, with the same text, passes because it looks only at what
    // came later. The first line shows that the message was not there before the call.
    const CommandRun ok =
        pounce("", "expect no log " + line + "\ncall Loader LoadScene \"Nowhere\"\n" +
                       "frames 1\nexpect log " + line + "\nexpect no log " + line + "\n");
    EXPECT_EQ(ok.code, 0) << ok.out;
    const CommandRun seen =
        pounce("", "call Loader LoadScene \"Nowhere\"\nframes 1\nexpect no log " + line + "\n");
    EXPECT_EQ(seen.code, 1) << seen.out;
    EXPECT_NE(seen.out.find(":3: the log line " + line + " was written"), std::string::npos)
        << seen.out;
}

// Two kinds of failure are told apart: a condition that does not come true in time ends the run
// with 1 and the value last read, while a wait longer than the limit, or one that is malformed, is
// a bad line and ends it with 2.
TEST(Command, NoLineRunsPastTheWaitLimit) {
    // The wait ends on the first frame that satisfies it, so "frame >= 30" is followed by exactly
    // 30. A count of frames is held to the limit as time: 100000 frames of 1/60 s are 1666.67 s,
    // past 600. A "within" may not exceed the limit either, so 2 is refused under a limit of 1.
    expectEach({
        {"wait until frame >= 30\nexpect frame == 30\nwait until frame >= 40 within 1\n", 0, ""},
        {"wait until Canvas/Volume.value == 4 within 0.5\n", 1,
         ":1: waited 0.5 s for Canvas/Volume.value == 4; it is 0"},
        {"wait until Canvas/Nothing.active == true within 0.1\n", 1,
         ":1: waited 0.1 s for Canvas/Nothing.active == true; no object at \"Canvas/Nothing\""},
        {"wait 700\n", 2, ":1: 700 s is past the wait limit of 600 s"},
        {"frames 100000\n", 2, ":1: 1666.67 s is past the wait limit of 600 s"},
        {"wait limit 0.5\nwait until frame > 1000\n", 1, ":2: waited 0.5 s for frame > 1000"},
        {"wait limit 1\nwait until frame > 1000 within 2\n", 2, ":2: 2 s is past the wait limit"},
        {"wait until frame\n", 2, ":1: a condition is VALUE OP LITERAL"},
        {"fight 601\n", 2, ":1: 601 s is past the wait limit of 600 s"},
        // A limit no wait can count frames to is refused before anything runs.
        {"wait limit 1e308\nwait 1e300\n", 2, ":1: wait limit: at most 1e+09 seconds, not 1e308"},
        {"wait limit 1e9\nwait 1e10\n", 2, ":2: 1e+10 s is past the wait limit of 1e+09 s"},
        {"fight soon\n", 2, ":1: fight takes an optional number of seconds"},
    });
}

// The reference under docs/ is the one the command writes from its own tables.
TEST(Command, TheScriptReferenceIsUpToDate) {
    // The page is taken from the binary once and serves twice below: for the comparison with the
    // file, and as the source of the examples that are put into a script.
    const CommandRun written = capture(std::string(POUNCE_BINARY) + " help scripts");
    EXPECT_EQ(written.code, 0);
    std::ifstream in(here("../../docs/scripts.md"));
    std::stringstream doc;
    doc << in.rdbuf();
    // Compared byte for byte, blank lines and the final newline included. The message gives the
    // command that writes the file anew from the tables.
    EXPECT_EQ(written.out, doc.str()) << "run: build/app/pounce help scripts > docs/scripts.md";

    // Every example of the page is a line the checker takes: a script of them all behind a
    // first line that fails at once ends with exit 1 there, never 2 for a bad line.
    std::string script = "expect quit == true\n";
    std::istringstream page(written.out);
    // True while the loop is inside the section on window commands. Their examples are left out
    // because play refuses such a line with exit 2, which would spoil the check on the exit
    // status.
    bool window = false;
    for (std::string line; std::getline(page, line);) {
        // rfind with position 0 is a prefix test. The flag is set anew at each second-level
        // heading, so the next "## " ends the window section; a "### " heading does not match the
        // prefix and leaves the flag as it is.
        if (line.rfind("## ", 0) == 0) window = line == "## In the window";
        // Keeps table rows whose first cell opens with a backtick and whose last cell closes with
        // one; headings, prose and the tables' header rows fall through to the next line of the
        // page.
        if (window || line.rfind("| `", 0) != 0 || line.size() < 3 ||
            line.compare(line.size() - 3, 3, "` |") != 0)
            continue;
        // Searching from the right finds where the last cell opens, and the 3 skips its bar, space
        // and backtick. For "| `a` | `b c` |", 15 characters long, the match is at 6, so the
        // example starts at 9 and is 15 - 3 - 9 = 3 characters long: "b c".
        const std::size_t from = line.rfind("| `") + 3;
        std::string example = line.substr(from, line.size() - 3 - from);
        // A bar inside a Markdown table cell is written \| so that it does not end the cell.
        // Erasing one character at the match drops the backslash and keeps the bar; each pass
        // shortens the text, so the loop ends.
        for (std::size_t at; (at = example.find("\\|")) != std::string::npos;)
            example.erase(at, 1);
        script += example + "\n";
    }
    const std::string path = ::testing::TempDir() + "pounce_reference_examples.pounce";
    std::ofstream(path) << script;
    const CommandRun examples =
        shell(std::string(POUNCE_BINARY) + " play --prefs :memory: --script " + path);
    // The status 1 depends on the whole script being checked before its first line runs. Were an
    // example not accepted, the run would be refused with 2 and the first expectation would not be
    // reached.
    EXPECT_EQ(examples.code, 1) << script << examples.out;
    // The line number shows that it was the planted first line that stopped the run, and not one
    // of the examples after it.
    EXPECT_NE(examples.out.find(":1: expected quit == true"), std::string::npos) << examples.out;
}

// An expectation that is false ends with 1; a line that cannot be read, or that names something
// which is not there, ends with 2. So a plain expect on "Canvas/Nothing" gives 2, while the timed
// wait on the same object, tested above, gives 1, since the object might still have appeared. The
// number between the colons is that of the offending line.
TEST(Command, ExitStatusTellsWhatWentWrong) {
    expectEach({
        {"frames 2\nexpect Canvas/Label.text == \"bye\"\n", 1,
         ":2: expected Canvas/Label.text == \"bye\", got \"hello\""},
        {"frames 2\njump high\n", 2, ":2: unknown command \"jump\""},
        {"expect Canvas/Nothing.active == true\n", 2,
         ":1: no object at \"Canvas/Nothing\" in scene \"Start\" (Canvas holds Label, Volume, "
         "Hide)"},
        {"click Nothing/Hide\n", 2, "(the scene's roots are Main Camera, Canvas, Loader)"},
        {"call Loader Nothing\n", 2, "no handler \"Nothing\" on Loader (ProgressSceneLoader has "},
        {"call @ProgressSceneLoader Nothing\n", 2,
         "no handler \"Nothing\" on Loader (ProgressSceneLoader) (its handlers: "},
        {"window click Canvas/Hide\n", 2,
         ":1: \"window\" is a command of the window: pounce window --script FILE"},
        {"set @Text.text 3\n", 2, ":1: Text.text takes a string, got 3"},
        {"click Canvas/Label\n", 2, ":1: \"Canvas/Label\" has no button"},
        {"print \"unclosed\n", 2, ":1: a double quote is not closed"},
        {"expect log \"never written\"\n", 1, ":1: no log line \"never written\""},
        {"print \"a\\q\"\n", 2, ":1: unknown escape \\q"},
        {"set Canvas/Label.text [1, 2\n", 2, ":1: a bracket is not closed"},
        {"expect scene == nan\n", 2, ":1: expect takes VALUE OP LITERAL"},
        {"wait until scene = \"Next\"\n", 2,
         ":1: \"=\" is no operator; a condition compares with one of =="},
        {"set @Text.nothing[2] 1\n", 2, ":1: Text has no field \"nothing\" (its fields: text"},
        {"set @Text.text[0] 1\n", 2, ":1: \"hello\" is not a list"},
        {"expect no log\n", 2, ":1: expect no log takes a quoted text"},
    });
}

// At 6.9 s the label is still there and at 7.1 s it is gone, which brackets the 7 s. The list is
// not closed up: slot 0 reads null and "Watcher" stays at index 1. The last three frames run with
// the message still holding its dead reference, which must not end the run.
TEST(Command, AReferenceToARemovedObjectReadsAsNull) {
    // "Doomed" removes itself 7 s after its animation player is switched off; the message keeps
    // writing to its label reference every frame, and the list keeps its other entry.
    const CommandRun r = pounce("--scene Removal", R"(frames 1
expect @OnScreenMessage.label.text == ""
expect @SpawnerList.spawns[0].name == "Doomed"
set @Animation.enabled false
wait 6.9
expect @OnScreenMessage.label.name == "Doomed"
wait 0.2
expect @OnScreenMessage.label == null
expect @SpawnerList.spawns[0] == null
expect @SpawnerList.spawns[1].name == "Watcher"
expect count Text == 0
frames 3
)");
    EXPECT_EQ(r.code, 0) << r.out;
}

// Failures found before the run and during it reach the same stream, standard error; the
// narration and print stay on standard output.
TEST(Command, ScriptFailuresShareOneStream) {
    // The process number keeps parallel runs of the suite from writing each other's file. The path
    // also serves as the needle below, because a script failure is printed as path, colon, line.
    const std::string path = ::testing::TempDir() + "pounce_stream_" + std::to_string(getpid());
    const std::string cmd = std::string(POUNCE_BINARY) + " play --prefs :memory: --content " +
                            here("demo_content") + " --script " + path;
    // The first two scripts are refused before the run, for an unclosed quote and for an unknown
    // command; the third starts, prints, and then fails its expectation. Together they cover both
    // moments at which a failure can be told.
    for (const char* script :
         {"print \"unclosed\n", "jump\n", "print scene\nexpect scene == \"X\"\n"}) {
        std::ofstream(path) << script;
        // Inside the braces the redirection belongs to the command itself, so one put after the
        // group cannot undo it. This run shows standard output alone and the next one standard
        // error alone.
        const CommandRun out = shell("{ " + cmd + " 2>/dev/null; }");
        const CommandRun err = shell("{ " + cmd + " >/dev/null; }");
        // The path has to be absent from one stream and present on the other: checking only that
        // standard error has it would let a message printed on both pass.
        EXPECT_EQ(out.out.find(path + ":"), std::string::npos) << script << out.out;
        EXPECT_NE(err.out.find(path + ":"), std::string::npos) << script << err.out;
    }
    std::filesystem::remove(path);
}

// Each case is a separate run in which a single thing is wrong, and the message has to name the
// option or file at fault as well as the reason. Where an output cannot be written, the status is
// 2 as well.
TEST(Command, BadContentAndBadOptionsExitWithTwo) {
    const std::string play = std::string(POUNCE_BINARY) + " play --prefs :memory: ";
    struct Case {
        std::string args;
        const char* says;
    };
    // The '' in some cases is for the shell, which turns it into an empty argument; without it the
    // option would have no value at all. /dev/full is the Linux device that opens normally and
    // fails on writing, so those cases reach the error of the write and not one of opening.
    const Case cases[] = {
        {"--content " + here("broken_content"), "Start.json: Canvas: Text.text: expected a string"},
        {"--levels 0", "--levels: at least 1"},
        {"--levels zero", "--levels: \"zero\" is not a whole number"},
        {"--dt nan", "--dt: \"nan\" is not a number"},
        {"--dt inf", "--dt: \"inf\" is not a number"},
        {"--dt 2", "--dt: a frame lasts 0.0001 to 1 s, not 2"},
        {"--seed -3", "--seed: \"-3\" is not a whole number from 0"},
        {"--wait-limit 0", "--wait-limit: more than 0 and at most 1e+09 seconds, not 0"},
        {"--wait-limit 1e308", "--wait-limit: more than 0 and at most 1e+09 seconds, not 1e308"},
        {"--levels 1 --trace ''", "--trace: an empty file name"},
        {"--levels 1 --summary ''", "--summary: an empty file name"},
        {"--script ''", "--script: an empty file name"},
        {"--content " + here("no_such_folder"), "--content: no folder"},
        {"--scene Nowhere",
         "no scene \"Nowhere\"; the build has \"Main Menu\", \"LevelSelector 1\""},
        // The yards outside the build are scenes too; a name off only in case is pointed out.
        {"--scene range", "no scene \"range\" (is it \"Range\"?); the build has"},
        {"--scene Nowhere", "; outside it \"Camera Yard\", \"Flat Kittens\""},
        {"--script " + here(""), "is a folder, not a file"},
        {"--script " + here("no_such_script"), "no such file: "},
        {"--levels 1 --trace /dev/full", "the trace /dev/full could not be written completely"},
        {"--levels 1 --trace - --summary -", "--trace - and --summary - cannot share standard"},
        {"--levels 1 --summary /dev/full", "cannot write the summary /dev/full"},
        {"--trace-positions -2", "--trace-positions: 0 to 1000 times a second, not -2"},
        {"--videos sometimes", "--videos: \"sometimes\" is not one of never, when-short, always"},
    };
    for (const auto& c : cases) {
        const CommandRun r = shell(play + c.args);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
    }
}

// Numbers from scene files and scripts that do not fit the int or float they go into are
// refused with the place they were written, never wrapped (4294967296 as 0) or made infinite.
TEST(Command, NumbersThatDoNotFitAreRefusedNamingWhereTheyWereWritten) {
    // The base scene of the script cases: "L" gives them a handler that takes an int and "S" a
    // slider with a float field. It loads without error, so that a refusal can only come from the
    // script.
    const std::string scene =
        R"({"objects": [{"name": "L", "components": [{"type": "LevelLoader"}]},
                        {"name": "S", "components": [{"type": "Slider", "maxValue": 10}]}]})";
    // Makes a scene of one object for the cases where the content is at fault. Their script is
    // just "frames 1", because the scene is refused while it loads.
    auto withObject = [](const std::string& object) { return R"({"objects": [)" + object + "]}"; };
    struct Case {
        std::string scene;
        std::string script;
        std::string says;  // empty: the run succeeds
    };
    // Each value is just wrong for its target: 4294967297 is 2^32 + 1 and would wrap to 1 in an
    // int, and 1e39 fits a double but is beyond the largest float, about 3.4e38. The smallest int,
    // -2147483648, is the case that must be taken, so the check may not be one too strict at the
    // edge.
    const Case cases[] = {
        {withObject(R"({"name": "A", "layer": 4294967296})"), "frames 1",
         R"(Start.json: A: "layer" must be a whole number from 0 to 31)"},
        {withObject(
             R"({"name": "A", "components": [{"type": "Explosiverocket", "objectPoolIndex": 4294967296}]})"),
         "frames 1",
         "Start.json: A: Explosiverocket.objectPoolIndex: 4294967296 is out of range for an int "
         "(-2147483648 to 2147483647)"},
        {withObject(
             R"({"name": "A", "components": [{"type": "Explosiverocket", "objectPoolIndex": 1e300}]})"),
         "frames 1",
         "Start.json: A: Explosiverocket.objectPoolIndex: 1e+300 is out of range for an int"},
        {withObject(R"({"name": "A", "components": [{"type": "Slider", "maxValue": -1e39}]})"),
         "frames 1", "Start.json: A: Slider.maxValue: -1e+39 is out of range for a float"},
        {withObject(R"({"name": "A", "position": [0, 1e39, 0]})"), "frames 1",
         R"(Start.json: A: "position" 1e+39 is out of range for a float)"},
        {withObject(R"({"name": "A", "components": [{"type": "LevelLoader"}, {"type": "Button",
            "onClick": [{"target": "A", "component": "LevelLoader", "handler": "laod_scen",
                         "arg": 4294967296}]}]})"),
         "frames 1",
         "Start.json: A: Button.onClick[0]: LevelLoader.laod_scen: 4294967296 is out of range for "
         "an int"},
        {scene, "prefs set int n 4294967297",
         ":1: prefs set int: 4294967297 is out of range for an int"},
        {scene, "prefs set float f 1e300",
         ":1: prefs set float: 1e+300 is out of range for a float"},
        {scene, "prefs set int n -2147483648\nexpect prefs int n == -2147483648", ""},
        {scene, "slide S 1e39", ":1: slide: 1e+39 is out of range for a float"},
        {scene, "axis Horizontal -1e39", ":1: axis: -1e+39 is out of range for a float"},
        {scene, "set @Slider.maxValue 1e300",
         ":1: Slider.maxValue: 1e+300 is out of range for a float"},
        {scene, "set static InGamelevleGreen.totalEnemies 4294967296",
         ":1: static totalEnemies: 4294967296 is out of range for an int"},
        {scene, "set volume 1e300", ":1: volume: 1e+300 is out of range for a float"},
        {scene, "set timescale -1", ":1: timescale takes 0 to 100, not -1"},
        {scene, "set timescale 1e6", ":1: timescale takes 0 to 100, not 1000000"},
        {scene, "call L laod_scen 4294967296",
         ":1: laod_scen: 4294967296 is out of range for an int"},
        {scene, "expect (1e39, 0, 0).x == 0",
         "a vector's numbers are floats: 1e+39 is out of range for a float"},
    };
    const std::string dir = ::testing::TempDir() + "pounce_numbers_" + std::to_string(getpid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // The copy below does not overwrite, so a folder left by the previous case would make it
        // throw. Starting from nothing also keeps one case's scene out of the next.
        std::filesystem::remove_all(dir);
        std::filesystem::copy(here("demo_content"), dir, std::filesystem::copy_options::recursive);
        // Replaces the scene the demo content starts in, so a case with bad content fails with no
        // scene named on the command line.
        std::ofstream(dir + "/scenes/Start.json") << c.scene;
        std::ofstream(dir + "/numbers.pounce") << c.script << "\n";
        const CommandRun r =
            shell(std::string(POUNCE_BINARY) + " play --prefs :memory: --content " + dir +
                  " --script " + dir + "/numbers.pounce");
        // The expected status follows from the message: a case with no message must succeed, and
        // the others must end with 2.
        EXPECT_EQ(r.code, c.says.empty() ? 0 : 2) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;  // "" is found anywhere
    }
    std::filesystem::remove_all(dir);
}

// A run's outputs never land on what it reads or keeps: the store (and its companions, under
// any name), the script, the content. Refused before anything is written, the store intact.
TEST(Command, OutputsThatWouldOverwriteTheStoreTheScriptOrTheContentAreRefused) {
    // The folder holds its own copies of the content and the script, and a store in a real file.
    // The test aims outputs at each of them, so nothing of the source tree may be at stake if a
    // refusal does not come.
    const std::string dir = ::testing::TempDir() + "pounce_outputs_" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::copy(here("demo_content"), dir + "/content",
                          std::filesystem::copy_options::recursive);
    // The one command line that all the runs here share; a case only adds an output option to it.
    // The store is a file this time because its survival is what is tested.
    const std::string run = std::string(POUNCE_BINARY) + " play --prefs " + dir +
                            "/p.db --content " + dir + "/content --script " + dir + "/s.pounce";
    // This first run creates the store with a value in it that can be checked at the end. It has
    // to succeed before the cases mean anything, hence the ASSERT.
    std::ofstream(dir + "/s.pounce") << "prefs set int coins 10\n";
    ASSERT_EQ(shell(run).code, 0);
    // A symbolic link and a hard link give existing files a second name. Comparing path texts
    // would miss both, so these cases need the command to recognise the file behind the name.
    std::filesystem::create_symlink(dir + "/p.db", dir + "/alias.db");
    std::filesystem::create_hard_link(dir + "/s.pounce", dir + "/script-link");
    struct Case {
        std::string options;
        std::string says;
    };
    // The same file is reached by its plain path, through links, and through a detour over the
    // parent folder. When two outputs are the same file, the message is put on --summary and names
    // --trace as the other.
    const Case cases[] = {
        {"--summary " + dir + "/p.db", "--summary " + dir + "/p.db: that is the preference file"},
        {"--trace " + dir + "/p.db", "--trace " + dir + "/p.db: that is the preference file"},
        {"--trace " + dir + "/alias.db", "that is the preference file (--prefs)"},
        {"--trace " + dir + "/../" + std::filesystem::path(dir).filename().string() + "/p.db-wal",
         "that is the preference file's -wal file"},
        {"--summary " + dir + "/p.db-shm", "that is the preference file's -shm file"},
        {"--summary " + dir + "/script-link", "that is the script (--script)"},
        {"--trace " + dir + "/content/build.json", "that is a content file (--content)"},
        {"--trace " + dir + "/t.json --summary " + dir + "/t.json",
         "--summary " + dir + "/t.json: that is also the file of --trace"},
    };
    for (const Case& c : cases) {
        const CommandRun r = shell(run + " " + c.options);
        EXPECT_EQ(r.code, 2) << c.options << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.options << "\n" << r.out;
    }
    // The script is rewritten in place and now only reads: 10 coins can come from nowhere but the
    // first run, so finding them shows that none of the refused runs touched the store.
    std::ofstream(dir + "/s.pounce") << "expect prefs int coins == 10\n";
    const CommandRun after = shell(run);
    EXPECT_EQ(after.code, 0) << after.out;
    // Exit 0 alone would not show a complaint about a damaged store that was then worked around,
    // so the output is searched for one.
    EXPECT_EQ(after.out.find("prefs:"), std::string::npos) << after.out;
    EXPECT_TRUE(std::filesystem::exists(dir + "/content/build.json"));
    // The --trace half of the last case was a usable name on its own. That no such file exists
    // shows that the outputs were compared before the first of them was opened.
    EXPECT_FALSE(std::filesystem::exists(dir + "/t.json"));
    std::filesystem::remove_all(dir);
}

// Where standard output goes is part of the run: closed or full, the run fails (a closed one
// before anything else, so that no file of the run takes its descriptor).
TEST(Command, AStandardOutputThatCannotTakeTheRunFailsIt) {
    // The runs differ only in where standard output leads, so a status of 2 has to come from that
    // and not from the level played.
    const std::string play = std::string(POUNCE_BINARY) + " play --prefs :memory: --levels 1";
    // The shell applies redirections from left to right: standard error first joins the captured
    // stream and only then is standard output closed. The other way round, both would be closed
    // and the message lost.
    const CommandRun closed = capture(play + " 2>&1 >&-");
    EXPECT_EQ(closed.code, 2) << closed.out;
    EXPECT_NE(closed.out.find("pounce: standard output is closed"), std::string::npos)
        << closed.out;
    // Here standard output is open but each write to it fails, so the run is able to start and the
    // failure shows up on writing.
    const CommandRun full = capture(play + " 2>&1 >/dev/full");
    EXPECT_EQ(full.code, 2) << full.out;
    EXPECT_NE(full.out.find("pounce: cannot write to standard output"), std::string::npos)
        << full.out;
    // Both streams are thrown away, which leaves the status as the only thing to check: a summary
    // that was sent to standard output and did not get there must not count as success.
    const CommandRun summaryOnFull = capture(play + " --summary - 2>/dev/null >/dev/full");
    EXPECT_EQ(summaryOnFull.code, 2);
}

// Text a user supplied (a --set, a script's strings, a name in content) reaches the terminal
// with its control bytes written out: an ESC [2J in a name cannot clear the screen.
TEST(Command, ControlBytesInWhatTheUserGaveAreShownEscaped) {
    // The doubled backslash leaves \033 for the shell's printf, which makes it a real escape byte
    // inside the argument. The double quotes around $( ) keep the shell from splitting the result
    // or reading [4] as a file pattern.
    const CommandRun set = shell(std::string(POUNCE_BINARY) +
                                 " play --prefs :memory: --levels 1 --set \"$(printf "
                                 "'weapon\\033[2JPannel.NeedScore[4]=1')\"");
    EXPECT_EQ(set.code, 2) << set.out;
    EXPECT_NE(set.out.find("no scene \"weapon\\x1b[2JPannel\""), std::string::npos) << set.out;
    // The escaped form being there is not enough: a raw escape byte anywhere else in the output
    // would still act on the terminal.
    EXPECT_EQ(set.out.find('\x1b'), std::string::npos) << set.out;
    // Here the C++ literals put raw control bytes into the script file; they are not escapes of
    // the script language. Escape, "]0;", a text and a bell is the sequence that sets a terminal's
    // title. Both the echo of print and the text of a failed expectation have to show it written
    // out.
    const CommandRun script =
        pounce("", "print \"bell\x07here\"\nexpect 1 == \"\x1b]0;title\x07\"\n");
    EXPECT_EQ(script.code, 1) << script.out;
    EXPECT_NE(script.out.find("\"bell\\x07here\""), std::string::npos) << script.out;
    EXPECT_NE(script.out.find("expected 1 == \"\\x1b]0;title\\x07\""), std::string::npos)
        << script.out;
    // A line end is the one control byte allowed. The cast matters where char is signed: a byte of
    // 0x80 or more would be negative there and fail the comparison, though it is no control byte.
    for (char c : script.out)
        EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << script.out;
}

// Lengths and depths that a person would not type but a generated script may hold. In both halves
// the failure text of the test is cut to 2000 characters too, so that a failure does not flood the
// log.
TEST(Command, LongValuesAreQuotedShortAndDeepListsRefused) {
    const CommandRun longValue =
        pounce("", "expect Canvas/Label.text == \"" + std::string(100000, 'x') + "\"\n");
    EXPECT_EQ(longValue.code, 1);
    // The expected text alone is 100000 bytes long, so staying under 2000 is only possible if the
    // message cuts it. The needle below checks the count of bytes left out, 99802, which leaves
    // about 200 to be seen.
    EXPECT_LT(longValue.out.size(), 2000u) << longValue.out.substr(0, 2000);
    EXPECT_NE(longValue.out.find("xxx... (99802 more bytes), got \"hello\""), std::string::npos)
        << longValue.out.substr(0, 2000);
    // Reading a list in a list recurses: deep nesting is an error, not a crash.
    const CommandRun deep =
        pounce("", "print " + std::string(100000, '[') + std::string(100000, ']') + "\n");
    // Status 2 is an ordinary refusal of the line. A stack exhausted by the 100000 levels would
    // have ended the process by a signal instead.
    EXPECT_EQ(deep.code, 2);
    EXPECT_NE(deep.out.find("lists and vectors nest deeper than 64 levels"), std::string::npos)
        << deep.out.substr(0, 2000);
}

// On a pipe standard output is block-buffered; the narration must still arrive a line at a
// time, while the run goes on (here a run of minutes, stopped once the line is in).
TEST(Command, NarrationReachesAPipeALineAtATime) {
    const std::string script = ::testing::TempDir() + "pounce_pipe_" + std::to_string(getpid());
    // The limit has to be raised first, since the long wait would otherwise be refused against the
    // default of 600 s. At 60 frames a second the wait is 600 million frames, so the run is still
    // busy when the printed line is looked for.
    std::ofstream(script) << "wait limit 10000000\nprint scene\nwait 10000000\n";
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const std::string content = here("demo_content");
    // Forked by hand because the output must be read while the command still runs. The child ties
    // its standard output to the pipe, drops both original ends and becomes the command; if that
    // fails, _exit leaves without running the test program's own exit handlers a second time.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execl(POUNCE_BINARY, POUNCE_BINARY, "play", "--prefs", ":memory:", "--content",
                content.c_str(), "--script", script.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string received;
    char buf[4096];
    // At most 60 rounds of at most one second each, so a command that holds its output back fails
    // the test within a minute instead of hanging it.
    for (int waited = 0; received.find("scene = \"Start\"\n") == std::string::npos && waited < 60;
         ++waited) {
        pollfd pfd{out[0], POLLIN, 0};
        // Nothing arrived in this second, or the call was interrupted. The continue still counts
        // the round, so silence uses up the allowance.
        if (::poll(&pfd, 1, 1000) <= 0) continue;
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        // The parent has closed its own writing end, so a read of 0 means that the child has
        // closed its end too, which normally means that it has finished.
        if (n <= 0) break;
        received.append(buf, static_cast<std::size_t>(n));
    }
    int status = 0;
    // With WNOHANG a return of 0 means that the child has not ended. This is the heart of the
    // test: it rules out that the line came only from the flush at the end of the run. It must be
    // asked before the kill.
    const bool running = ::waitpid(pid, &status, WNOHANG) == 0;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    ::close(out[0]);
    std::remove(script.c_str());
    EXPECT_TRUE(running) << "the run ended early: " << received;
    // Two separate lines are looked for: the narration's announcement of the scene, and the answer
    // to the script's print, which has an equals sign.
    EXPECT_NE(received.find("scene \"Start\""), std::string::npos) << received;
    EXPECT_NE(received.find("scene = \"Start\"\n"), std::string::npos) << received;
}

// In this test `script` is a folder that holds several scripts beside a copy of the content. The
// header's relative "content: content" is found there although the command is started elsewhere
// and is given no --content.
TEST(Command, AScriptsHeaderSaysWhereItStartsAndTheCommandLineOverrides) {
    const std::string script = ::testing::TempDir() + "pounce_header_" + std::to_string(getpid());
    std::filesystem::create_directories(script);
    std::filesystem::copy(here("demo_content"), script + "/content",
                          std::filesystem::copy_options::recursive);
    std::ofstream(script + "/next.pounce") << "# Starts in the second scene\n"
                                              "# scene: Next\n# content: content\n\n"
                                              "expect scene == \"Next\"\n";
    const std::string cmd = std::string(POUNCE_BINARY) + " play --prefs :memory: ";
    const CommandRun r = shell(cmd + "--script " + script + "/next.pounce");
    EXPECT_EQ(r.code, 0) << r.out;
    // The command line replaces only the scene; the content folder still comes from the header.
    // The expectation now fails with 1, which shows that the run did start in "Start".
    const CommandRun over = shell(cmd + "--scene Start --script " + script + "/next.pounce");
    EXPECT_EQ(over.code, 1) << over.out;
    EXPECT_NE(over.out.find(":5: expected scene == \"Next\", got \"Start\""), std::string::npos)
        << over.out;
    // A header that names no scene of the folder is the script's mistake, told at its line.
    std::ofstream(script + "/nowhere.pounce") << "# content: content\n# scene: Nowhere\nframes 1\n";
    // The wrong scene is on the second line of the header, and it is that line the message points
    // to. The same mistake given with --scene has no line and is told without one.
    const CommandRun nowhere = shell(cmd + "--script " + script + "/nowhere.pounce");
    EXPECT_EQ(nowhere.code, 2) << nowhere.out;
    EXPECT_NE(nowhere.out.find("nowhere.pounce:2: # scene: no scene \"Nowhere\"; the build has"),
              std::string::npos)
        << nowhere.out;
    // So is a content folder that is not there; a byte order mark before the first line is not.
    std::ofstream(script + "/no_folder.pounce") << "\xEF\xBB\xBF# content: gone\nframes 1\n";
    const CommandRun noFolder = shell(cmd + "--script " + script + "/no_folder.pounce");
    EXPECT_EQ(noFolder.code, 2) << noFolder.out;
    EXPECT_NE(noFolder.out.find("no_folder.pounce:1: # content: no folder "), std::string::npos)
        << noFolder.out;
    // The message has to end in the folder that was looked for, so that a reader can see where the
    // relative name led.
    EXPECT_NE(noFolder.out.find("/gone\n"), std::string::npos) << noFolder.out;
    // The literal is in two pieces because a hex escape in C++ takes as many hex digits as follow:
    // written in one, the f of "frames" would be read as part of \xBF.
    std::ofstream(script + "/marked.pounce") << "\xEF\xBB\xBF"
                                             << "frames 1\n";
    const CommandRun marked = shell(cmd + "--script " + script + "/marked.pounce");
    EXPECT_EQ(marked.code, 0) << marked.out;
    std::filesystem::remove_all(script);
}

TEST(Command, ASceneWithBadContentLoadedOnTheWayEndsTheRunWithTwo) {
    const CommandRun r =
        pounce("", "call Loader LoadScene \"Broken\"\nframes 5\nexpect scene == \"Broken\"\n");
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find(":1: a scene failed to load: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Broken.json: Canvas/Label: Text.text: expected a string"),
              std::string::npos)
        << r.out;
}

TEST(Command, TheCommandLineTellsWhatItTakes) {
    // Inside this test the name stands for the binary's path and hides the helper function, which
    // could not be used here because it adds play and a script to each line.
    const std::string pounce = POUNCE_BINARY;
    const CommandRun help = shell(pounce + " play --help");
    EXPECT_EQ(help.code, 0);
    for (const char* says : {"--levels N=3", "--seed N=1", "default 1/60", "--content DIR=",
                             "--prefs FILE=", "Exit status: 0 done", "pounce help scripts"})
        EXPECT_NE(help.out.find(says), std::string::npos) << says << "\n" << help.out;
    const CommandRun version = shell(pounce + " --version");
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out.rfind("pounce ", 0), 0u) << version.out;
    // With no subcommand the list of them is shown, but the status is 2: asking for nothing is
    // treated as a mistake in the line and not as a call for help.
    const CommandRun alone = shell(pounce);
    EXPECT_EQ(alone.code, 2);
    EXPECT_NE(alone.out.find("Subcommands:\n  play"), std::string::npos) << alone.out;
    // A mistake on a subcommand's line names the subcommand and where its options are.
    const CommandRun unknown = shell(pounce + " play --levles");
    EXPECT_EQ(unknown.code, 2);
    EXPECT_NE(unknown.out.find("pounce play: unknown option --levles (is it --levels?)"
                               "\nRun pounce play --help for its options."),
              std::string::npos)
        << unknown.out;
    const CommandRun stray = shell(pounce + " play --prefs :memory: 7");
    EXPECT_EQ(stray.code, 2);
    EXPECT_NE(stray.out.find("pounce play: The following argument was not expected: 7"),
              std::string::npos)
        << stray.out;
    // The range is part of the message, so the user learns the upper bound as well from a value
    // that is below the lower one.
    const CommandRun frames = shell(pounce + " window --frames -1");
    EXPECT_EQ(frames.code, 2);
    EXPECT_NE(frames.out.find("pounce window: --frames: Value -1 not in range 0 to 1000000\n"),
              std::string::npos)
        << frames.out;
    const CommandRun typo = shell(pounce + " plya --levels 2");
    EXPECT_EQ(typo.code, 2);
    EXPECT_NE(typo.out.find("unknown command \"plya\" (commands: play, help"), std::string::npos)
        << typo.out;
    // Later options win, so that a wrapper's defaults give way (scripts/play).
    const CommandRun last = shell(pounce + " play --levels 3 --prefs :memory: --levels 1");
    // The first --levels asks for 3 and the last for 1. The text with "1 level cleared" shows that
    // the later one was taken, and not just that repeating an option is tolerated.
    EXPECT_EQ(last.code, 0) << last.out;
    EXPECT_NE(last.out.find("finished: 1 level cleared"), std::string::npos) << last.out;
    const CommandRun topic = shell(pounce + " help scrips");
    EXPECT_EQ(topic.code, 2);
    EXPECT_NE(topic.out.find("unknown topic \"scrips\" (is it \"scripts\"?) (topics: scripts, "
                             "trace, sweep, exit-codes)"),
              std::string::npos)
        << topic.out;
}

// `pounce help` lists its pages; each page is the file under docs/ that bears its name.
// The command sets up only the subcommand its line names (and none for --version): each still
// answers with its own options, the command's own help lists every one, and the version is the
// one line it always was.
TEST(Command, EachSubcommandAnswersWhenItsLineNamesIt) {
    const std::string pounce = POUNCE_BINARY;
    const CommandRun version = shell(pounce + " --version");
    EXPECT_EQ(version.code, 0);
    // regex_match has to cover the whole output, so neither a further line nor a different ending
    // would pass. The earlier test on --version looks only at how the line begins.
    EXPECT_TRUE(std::regex_match(version.out, std::regex("pounce [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << version.out;
    const CommandRun all = shell(pounce + " --help");
    EXPECT_EQ(all.code, 0) << all.out;
    // For each subcommand, one needle for the shape of its usage line and one for something that
    // its own help has to show.
    const struct {
        const char* name;
        const char* usage;  // its help's usage line, after the program
        const char* option;
    } commands[] = {
        {"play", " play [OPTIONS]", "--levels N=3"},
        {"help", " help [OPTIONS] [topic]", "scripts, trace, sweep or exit-codes"},
        {"window", " window [OPTIONS]", "--screenshot FILE"},
        {"sweep", " sweep [OPTIONS] [SUBCOMMAND]", "--seeds"},
    };
    for (const auto& c : commands) {
        // A line break, two spaces, the name and a space make a row of the command list, so the
        // word "play" or "help" in running text does not count.
        EXPECT_NE(all.out.find(std::string("\n  ") + c.name + " "), std::string::npos)
            << c.name << "\n"
            << all.out;
        const CommandRun help = shell(pounce + " " + c.name + " --help");
        EXPECT_EQ(help.code, 0) << c.name << "\n" << help.out;
        EXPECT_NE(help.out.find(c.usage), std::string::npos) << c.name << "\n" << help.out;
        EXPECT_NE(help.out.find(c.option), std::string::npos) << c.name << "\n" << help.out;
    }
    // Options of one subcommand are not another's.
    const CommandRun crossed = shell(pounce + " help --levels 2");
    // --levels is a good option of play, so a refusal here shows that options are looked up for
    // the named subcommand alone. The prefix in the message must be that of help.
    EXPECT_EQ(crossed.code, 2) << crossed.out;
    EXPECT_NE(crossed.out.find("pounce help: "), std::string::npos) << crossed.out;
}

TEST(Command, HelpListsItsTopicsAndEachIsTheReferencePage) {
    const CommandRun topics = shell(std::string(POUNCE_BINARY) + " help");
    EXPECT_EQ(topics.code, 0) << topics.out;
    for (const char* topic : {"scripts", "trace", "sweep", "exit-codes"}) {
        // For "trace" the needle is "  trace ", the shape of a row in the list, so that a mention
        // of the word elsewhere is not taken for one.
        EXPECT_NE(topics.out.find(fmt::format("  {} ", topic)), std::string::npos) << topic << "\n"
                                                                                   << topics.out;
        const CommandRun page = capture(std::string(POUNCE_BINARY) + " help " + topic);
        EXPECT_EQ(page.code, 0) << topic;
        // The topic is also the file's name, so "exit-codes" is compared with docs/exit-codes.md.
        // A new topic needs a page of that name, and an entry in the loop if it is to be checked.
        std::ifstream in(here(fmt::format("../../docs/{}.md", topic)));
        std::stringstream doc;
        doc << in.rdbuf();
        // A file that cannot be opened reads as an empty text. Without this check a missing page
        // would match a command that printed nothing.
        EXPECT_FALSE(doc.str().empty()) << topic;
        EXPECT_EQ(page.out, doc.str()) << topic;
    }
}

// A name that is not there is told with the one the user most likely meant: an option, a
// scene, a --set target, a help topic, an object or a field a script names.
TEST(Command, AMisspeltNameIsToldWithTheNearestOne) {
    // The needles of the first table test two things: that a near name is offered, and that a
    // distant one is not. For --zzzz the line has to end right after the name, and "Nowhere" has
    // to be followed directly by the list of scenes.
    const std::string pounce = std::string(POUNCE_BINARY) + " ";
    const std::string demo = " --prefs :memory: --content " + here("demo_content");
    struct Case {
        std::string args;
        const char* says;
    };
    const Case cases[] = {
        {"play --level 2", "pounce play: unknown option --level (is it --levels?)\n"},
        {"play --levels=2 --sed 4", "pounce play: unknown option --sed (is it --seed?)\n"},
        {"play --zzzz", "pounce play: unknown option --zzzz\n"},
        {"sweep --seed 1..2", "pounce sweep: unknown option --seed (is it --seeds?)\n"},
        {"play --prefs :memory: --scene Dyr", "no scene \"Dyr\" (is it \"Dry\"?); the build has"},
        {"play --prefs :memory: --scene weaponPanel", "(is it \"weaponPannel\"?)"},
        {"play --prefs :memory: --scene 'snow Green'", "(is it \"snow green\"?)"},
        {"play --prefs :memory: --scene Nowhere", "no scene \"Nowhere\"; the build has"},
        {"play --prefs :memory: --set Dyr.totalEnemies=3", "no scene \"Dyr\" (is it \"Dry\"?)"},
        {"play --prefs :memory: --set weaponPannel.NedScore[4]=3",
         "no component in scene \"weaponPannel\" has a field \"NedScore\" (is it \"NeedScore\"?)"},
        {"play --prefs :memory: --set weaponPannel.@weaponSelection.NedScore[4]=3",
         "weaponSelection has no field \"NedScore\" (is it \"NeedScore\"?)"},
        {"play --prefs :memory: --set weaponPannel.@weaponSelecton.NeedScore[4]=3",
         "no component type \"weaponSelecton\" (is it \"weaponSelection\"?)"},
    };
    for (const Case& c : cases) {
        const CommandRun r = shell(pounce + c.args);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
    }
    // The same for names in scripts, on the demo content. For an object the suggestion is a whole
    // path, so a slip in the parent, "Canvs/Label", is answered with "Canvas/Label".
    expectEach({
        {"expect Canvas/Lable.text == \"hello\"\n", 2,
         ":1: no object at \"Canvas/Lable\" in scene \"Start\" (is it \"Canvas/Label\"? Canvas "
         "holds Label, Volume, Hide)"},
        {"expect Canvs/Label.text == \"hello\"\n", 2,
         "(is it \"Canvas/Label\"? the scene's roots are"},
        {"expect @Text.txt == \"hello\"\n", 2, ":1: Text has no field \"txt\" (is it \"text\"?)"},
        {"expect @Txt.text == \"hello\"\n", 2,
         ":1: unknown component type \"Txt\" (is it \"Text\"?)"},
        {"expect Canvas/Label.txt == \"hello\"\n", 2,
         ":1: object \"Canvas/Label\" has nothing called \"txt\" (is it \"text\"?)"},
        {"set Canvas/Label.actve false\n", 2, "has nothing called \"actve\" (is it \"active\"?)"},
        {"call Loader LoadScen\n", 2,
         ":1: no handler \"LoadScen\" on Loader (is it \"LoadScene\"?)"},
        {"expect static totalEnemes == 6\n", 2,
         ":1: no static \"totalEnemes\" (is it \"totalEnemies\"?)"},
    });
}

// A script file that is not there is named with the folder a relative path is taken from.
TEST(Command, AMissingScriptIsToldWithTheFolderItWasLookedFor) {
    const std::string folder = ::testing::TempDir() + "pounce_missing_script";
    std::filesystem::create_directories(folder);
    // The cd takes place in the shell that is started, so the test's own current folder does not
    // change. That folder is what the command has to name for a relative path.
    const CommandRun relative = shell("cd " + folder + " && " + std::string(POUNCE_BINARY) +
                                      " play --prefs :memory: --script nothere.pounce");
    EXPECT_EQ(relative.code, 2);
    // The whole output is compared, so nothing may come before or after the message. canonical()
    // resolves links in the temporary folder's path, because the command is expected to print the
    // resolved one.
    EXPECT_EQ(relative.out,
              fmt::format("pounce: no such file: nothere.pounce (relative paths are taken from "
                          "the current folder, {})\n",
                          std::filesystem::canonical(folder).string()));
    const CommandRun absolute = shell(std::string(POUNCE_BINARY) +
                                      " play --prefs :memory: --script " + folder + "/x.pounce");
    // An absolute path does not depend on the current folder, so the remark about it has to be
    // left out.
    EXPECT_EQ(absolute.out, "pounce: no such file: " + folder + "/x.pounce\n");
}

// A command line or a script that is refused says only what is wrong: no narration before it
// and no done: line after it. A run that started and failed ends with its done: line.
TEST(Command, ARefusedRunSaysOnlyItsErrorAndAStartedOneEndsWithDone) {
    const std::string pounce = std::string(POUNCE_BINARY) + " play --prefs :memory: ";
    const std::string script = ::testing::TempDir() + "pounce_refused.pounce";
    // The first line is good and the second is not. Had the script been run up to its mistake, the
    // two frames would have left narration behind.
    std::ofstream(script) << "frames 2\njump high\n";
    for (const std::string& args :
         {std::string("--scene Dry --levels 2 --script ") + script, std::string("--scene Dyr"),
          std::string("--levels 0"), std::string("--set Dry.nothing=1")}) {
        const CommandRun r = shell(pounce + args);
        EXPECT_EQ(r.code, 2) << args;
        // The output has to begin with the error: either with "pounce" or with the script's path,
        // which is how a mistake at a line is told. Anything printed ahead of it breaks this.
        EXPECT_EQ(r.out.rfind("pounce", 0) == 0 || r.out.find(script) == 0, true) << args << "\n"
                                                                                  << r.out;
        // The end of a time stamp followed by a scene is how the narration opens a scene; if it is
        // found, a scene was started before the refusal.
        EXPECT_EQ(r.out.find("] scene \""), std::string::npos) << args << "\n" << r.out;
        EXPECT_EQ(r.out.find("done:"), std::string::npos) << args << "\n" << r.out;
    }
    // This line is well formed, and the object it names is looked for only when the line runs. So
    // the status is 2 again, but after a start, and the done: line must be there.
    std::ofstream(script) << "frames 2\nclick Nothing/Here\n";
    const CommandRun started = shell(pounce + "--scene Dry --script " + script);
    EXPECT_EQ(started.code, 2);
    EXPECT_NE(started.out.find(":2: no object at \"Nothing/Here\""), std::string::npos)
        << started.out;
    EXPECT_NE(started.out.find("\ndone: "), std::string::npos) << started.out;
}

TEST(Command, ATraceOnStandardOutputLeavesItToTheTrace) {
    // The script comes in on standard input and the trace goes out on standard output. Standard
    // error is dropped inside the braces, so whatever is counted below was written to standard
    // output.
    const CommandRun r = shell("{ echo 'frames 3' | " + std::string(POUNCE_BINARY) +
                               " play --prefs :memory: --content " + here("demo_content") +
                               " --script - --trace - 2>/dev/null; }");
    EXPECT_EQ(r.code, 0) << r.out;
    std::istringstream lines(r.out);
    std::string line;
    int n = 0;
    while (std::getline(lines, line)) {
        ++n;
        EXPECT_EQ(line.rfind("{", 0), 0u) << line;
    }
    // Without this an empty output would pass, because the loop would have had no line to check.
    EXPECT_GE(n, 2);
    // An option that does nothing beside a script is answered with a word about it. The test asks
    // only for that text and says nothing about the status.
    const CommandRun warned = shell("echo 'frames 3' | " + std::string(POUNCE_BINARY) +
                                    " play --prefs :memory: --content " + here("demo_content") +
                                    " --levels 4 --script -");
    EXPECT_NE(warned.out.find("--levels is for the autoplay driver"), std::string::npos)
        << warned.out;
}

TEST(Command, TheSameRunTwiceWritesTheSameTrace) {
    auto traced = [](const std::string& name) {
        const std::string trace = ::testing::TempDir() + std::to_string(getpid()) + name;
        // The seed, the frame length and the input are the same in both runs, so nothing but the
        // clock or chance outside the seed could make the traces differ.
        const CommandRun r = pounce("--trace " + trace + " --seed 7",
                                    "click Canvas/Hide\nwait 1\nslide Canvas/Volume 7\nframes 5\n");
        EXPECT_EQ(r.code, 0) << r.out;
        // The scripts' file names differ; everything else must be the same.
        std::ifstream in(trace);
        std::string all;
        for (std::string line; std::getline(in, line);) {
            auto e = nlohmann::json::parse(line);
            e.erase("script");
            // Each line is parsed and written again, which puts the keys in alphabetical order;
            // that is why the needle at the end has "event" directly before "frame".
            all += e.dump() + "\n";
        }
        return all;
    };
    const std::string a = traced("trace_a.jsonl"), b = traced("trace_b.jsonl");
    // Two traces that were not written would also be equal, so at least one has to hold something.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a.find("{\"event\":\"click\",\"frame\":"), std::string::npos) << a.substr(0, 400);
}

// Reads a trace as one JSON value per line, in the order written. A line that is cut short makes
// parse throw and the test fail; a file that is not there gives an empty list, which callers have
// to check for.
std::vector<nlohmann::json> readTrace(const std::string& path) {
    std::vector<nlohmann::json> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        out.push_back(nlohmann::json::parse(line));
    return out;
}

// Runs pounce with `args` (standard output and error together), sends it `signal` once its
// output holds `marker`, and waits for its end.
CommandRun signalledOnce(const std::vector<std::string>& args, const std::string& marker,
                         int signal) {
    int out[2];
    if (::pipe(out) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(out[1], STDERR_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        // execv wants pointers to non-const char, hence the casts. The strings belong to `args`,
        // of which the child has its own copy after the fork, so they last until the program is
        // replaced; the null added below ends the list.
        std::vector<char*> argv{const_cast<char*>(POUNCE_BINARY)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(POUNCE_BINARY, argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    CommandRun r;
    bool sent = false;
    char buf[4096];
    // Counts the seconds without output, not the length of the run: a command that keeps talking
    // is followed as long as it likes, and one that falls silent is given up after 60 such seconds
    // in total.
    for (int quiet = 0; quiet < 60;) {
        pollfd pfd{out[0], POLLIN, 0};
        if (::poll(&pfd, 1, 1000) <= 0) {
            ++quiet;
            continue;
        }
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        // The parent holds no writing end any more, so this is the normal way out: the command has
        // ended and all it wrote has been read.
        if (n <= 0) break;
        r.out.append(buf, static_cast<std::size_t>(n));
        // The marker is looked for in everything received so far, so it is found even when two
        // reads split it. The flag keeps the signal from being sent twice, which could cut short
        // the orderly ending under test.
        if (!sent && r.out.find(marker) != std::string::npos) sent = ::kill(pid, signal) == 0;
    }
    // If the marker did not come, the command may still be running, and the wait below would then
    // not return.
    if (!sent) ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(out[0]);
    // The status counts only if the signal was sent and the process then exited by itself. A
    // process killed by the signal did not exit in this sense and gives -1, so a 130 here shows
    // that the signal was handled.
    r.code = sent && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Ctrl-C or SIGTERM ends the frame that runs, then the run as a run: its summary says it was
// interrupted, the done: line ends the narration, the store is closed with nothing left beside
// it, and the exit status is 130.
TEST(Command, AnInterruptedRunEndsItsFrameWritesItsSummaryAndClosesItsStore) {
    const std::string dir = ::testing::TempDir() + "pounce_interrupted/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string script = dir + "long.pounce";
    // As in the test of the pipe, the limit is raised so that the wait is accepted; the print
    // gives the marker after which the run is certain to be inside the long wait.
    std::ofstream(script) << "wait limit 10000000\nprint scene\nwait 10000000\n";
    struct Case {
        int signal;
        std::vector<std::string> args;
        const char* marker;
        const char* why;
    };
    // One run is stopped while the driver plays, after its first level, and the other in the
    // middle of a single line of a script. The status is 130 for both signals; only the reason in
    // the text differs.
    const Case cases[] = {
        {SIGINT, {"--levels", "1000", "--trace", dir + "trace.jsonl"}, "level 2 starts", "Ctrl-C"},
        {SIGTERM, {"--script", script}, "scene = ", "SIGTERM"},
    };
    for (const Case& c : cases) {
        // Both cases use the same store and the same summary file, so the second run also opens
        // the store that the first, interrupted one left behind.
        std::vector<std::string> args = {"play", "--prefs", dir + "prefs.db", "--summary",
                                         dir + "summary.json"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CommandRun r = signalledOnce(args, c.marker, c.signal);
        EXPECT_EQ(r.code, 130) << c.why << "\n" << r.out;
        const std::string done = fmt::format("exit 130 (interrupted: {})\n", c.why);
        // Guards the subtraction on the next line: the sizes are unsigned, and a shorter output
        // would make the start position wrap to a huge number.
        ASSERT_GE(r.out.size(), done.size()) << r.out;
        EXPECT_EQ(r.out.substr(r.out.size() - done.size()), done) << r.out;
        EXPECT_NE(r.out.rfind("\ndone: "), std::string::npos) << r.out;
        // Nothing else is told: the run did not fail, nor did the game quit.
        EXPECT_EQ(r.out.find("quit"), std::string::npos) << r.out;
        std::ifstream in(dir + "summary.json");
        // Parsing without exceptions turns a missing or half-written file into a value that is no
        // object, so the ASSERT below can report it with the name of the case.
        const auto summary = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(summary.is_object()) << c.why;
        EXPECT_EQ(summary.value("exit", 0), 130) << c.why;
        EXPECT_EQ(summary.value("interrupted", false), true) << c.why;
        // The write-ahead file goes away when the last connection to the store closes in good
        // order; one left behind would mean that the run ended without closing it.
        EXPECT_FALSE(std::filesystem::exists(dir + "prefs.db-wal")) << c.why;
    }
    // The trace comes from the first case alone, as the second asks for none. Its last event has
    // to be the summary, so the trace was finished and not merely cut off.
    const auto trace = readTrace(dir + "trace.jsonl");
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back().value("event", ""), "summary");
    EXPECT_EQ(trace.back().value("interrupted", false), true) << trace.back().dump();
}

// The narration's first line names the store and the keys it held. A script written for a fresh
// store says so and then leaves the user's store alone; one that does not, failing on a store
// with saved progress, is told why it may have failed.
TEST(Command, ARunNamesItsStoreAndAScriptForAFreshStoreLeavesTheUsersAlone) {
    const std::string data = ::testing::TempDir() + "pounce_default_store";
    std::filesystem::remove_all(data);
    const std::string store = data + "/pounce/prefs.db";
    // Both variables point into the temporary folder, so that the command's default store, used
    // here on purpose, is not the one of the person who runs the tests.
    const std::string pounce =
        "env XDG_DATA_HOME=" + data + " HOME=" + data + "/home " + POUNCE_BINARY + " play ";
    auto firstLine = [](const std::string& out) { return out.substr(0, out.find('\n')); };
    const CommandRun first = capture(pounce + "--levels 1");
    EXPECT_EQ(first.code, 0) << first.out;
    EXPECT_EQ(firstLine(first.out), "store: " + store + ", 0 keys");
    // The first run cleared a level and saved to the store, so the count can no longer be 0. The
    // number of keys is left open, and only the text before it is fixed on the next line.
    const CommandRun second = capture(pounce + "--levels 1");
    EXPECT_NE(firstLine(second.out), "store: " + store + ", 0 keys");
    EXPECT_EQ(firstLine(second.out).rfind("store: " + store + ", ", 0), 0u) << second.out;
    EXPECT_EQ(firstLine(capture(pounce + "--prefs :memory: --levels 1").out),
              "store: :memory: (this run only)");

    // Two scripts with the same expectation, one with the header and one without. It holds on a
    // store with no keys and fails on the one used above, where the cleared level has left a 1.
    const std::string fresh = data + "/fresh.pounce", plain = data + "/plain.pounce";
    const std::string expectation = "expect prefs int currlevel1 == 0\n";
    std::ofstream(fresh) << "# store: fresh\n" << expectation;
    std::ofstream(plain) << expectation;
    const CommandRun alone = shell(pounce + "--script " + fresh);
    EXPECT_EQ(alone.code, 0) << alone.out;
    EXPECT_EQ(firstLine(alone.out), "store: :memory: (this run only)");
    const std::string hint = "this run used the store " + store +
                             ", which was not fresh; scripts are written for a fresh store "
                             "(--prefs :memory:)\n";
    // Two ways to meet a used store: a script that does not declare what it needs, and one that
    // does but is overruled by --prefs on the command line. Both fail, and both are given the
    // hint.
    for (const std::string& args :
         {"--script " + plain, "--prefs " + store + " --script " + fresh}) {
        const CommandRun used = shell(pounce + args);
        EXPECT_EQ(used.code, 1) << args << "\n" << used.out;
        EXPECT_NE(used.out.find(": expected prefs int currlevel1 == 0, got 1"), std::string::npos)
            << used.out;
        EXPECT_NE(used.out.find(hint), std::string::npos) << args << "\n" << used.out;
    }
    // The examples that need a fresh store say so, and play as written beside a used store.
    const CommandRun example =
        shell(pounce + "--script " + here("../scenarios/level/pause.pounce"));
    EXPECT_EQ(example.code, 0) << example.out;
    EXPECT_EQ(firstLine(example.out), "store: :memory: (this run only)");
    // On a fresh store the failure is the script's own: no word on the store.
    std::filesystem::remove_all(data + "/pounce");
    // The store was removed just before, and 5 is wrong on an empty one too. So the failure is
    // certain while the store is fresh, which is the combination that has to stay without the
    // hint.
    std::ofstream(plain) << "expect prefs int currlevel1 == 5\n";
    const CommandRun onFresh = shell(pounce + "--script " + plain);
    EXPECT_EQ(onFresh.code, 1) << onFresh.out;
    EXPECT_EQ(onFresh.out.find("not fresh"), std::string::npos) << onFresh.out;
    std::ofstream(fresh) << "# store: new\nframes 1\n";
    const CommandRun bad = shell(pounce + "--script " + fresh);
    EXPECT_EQ(bad.code, 2);
    // The whole output is compared: the value is refused at its line in the header, and nothing is
    // said about a store or a scene.
    EXPECT_EQ(bad.out, fresh +
                           ":1: # store: takes fresh (a script written for a store with no "
                           "keys), not \"new\"\n");
}

// A fought level as a person plots it: the narration and the trace on one clock, the hero's
// health and damage, positions at the asked rate, no sound or animation when left out (and a
// word on a kind left out that never came), and the summary last; the same summary as JSON.
TEST(Command, TheTraceAndTheSummaryCarryWhatAPersonPlots) {
    const std::string base = ::testing::TempDir() + "pounce_plot_" + std::to_string(getpid());
    const CommandRun r =
        shell(std::string(POUNCE_BINARY) + " play --prefs :memory: --scene Dry --seed 3 --trace " +
              base + ".jsonl --trace-positions 4 --trace-skip sound,anim,sounds --summary " + base +
              ".json --script " + std::string(POUNCE_TEST_DIR) +
              "/../scenarios/level/first_level.pounce");
    // All that follows reads the files this run writes, so there is no point in going on without
    // it.
    ASSERT_EQ(r.code, 0) << r.out;
    // A kind no event had is told: it left nothing out.
    EXPECT_NE(r.out.find("pounce: --trace-skip sounds: no event of that kind"), std::string::npos)
        << r.out;
    // Events of kind "sound" did occur and were left out, so they get no remark. The colon in the
    // needle keeps it from matching the remark about "sounds".
    EXPECT_EQ(r.out.find("--trace-skip sound:"), std::string::npos) << r.out;
    const auto trace = readTrace(base + ".jsonl");
    ASSERT_FALSE(trace.empty());
    std::map<std::string, int> kinds;
    // The -1 stands for no positions event seen yet, so that the first one is not measured against
    // a time that was none. The gap starts far above any real one and can only shrink.
    double lastPositions = -1, smallestGap = 1e9;
    for (const auto& e : trace) {
        const std::string kind = e["event"];
        ++kinds[kind];
        if (kind == "positions") {
            const double t = e["t"];
            if (lastPositions >= 0) smallestGap = std::min(smallestGap, t - lastPositions);
            lastPositions = t;
            EXPECT_TRUE(e.contains("enemies"));
        }
        if (kind == "kill" && e["count"] == 1) {
            // The narration's stamp of the same kill is the trace's t.
            const std::string stamp = fmt::format("[{:8.2f}s] kill 1 of 6", e["t"].get<double>());
            EXPECT_NE(r.out.find(stamp), std::string::npos) << stamp << "\n" << r.out;
        }
        if (kind == "hero" && e.contains("damage")) {
            EXPECT_GT(e["damage"].get<int>(), 0);
        }
    }
    // Asking the map for a kind that did not occur adds it with 0, so these checks work for kinds
    // that are missing altogether.
    EXPECT_EQ(kinds["sound"], 0);
    EXPECT_EQ(kinds["anim"], 0);
    EXPECT_GT(kinds["positions"], 10);
    // Four times a second is one every 0.25 s. Positions fall on frames, so the tolerance of 0.02
    // s leaves room for one frame of 1/60 s, about 0.017.
    EXPECT_NEAR(smallestGap, 0.25, 0.02);
    EXPECT_GT(kinds["hero"], 0);
    EXPECT_EQ(kinds["kill"], 6);
    EXPECT_EQ(trace.back()["event"], "summary");

    std::ifstream in(base + ".json");
    const auto summary = nlohmann::json::parse(in);
    EXPECT_EQ(summary["seed"], 3);
    EXPECT_EQ(summary["exit"], 0);
    EXPECT_EQ(summary["kills"], 6);
    EXPECT_EQ(summary["levels_cleared"], 1);
    // The script restarts the level after clearing it: a second attempt, still running.
    ASSERT_EQ(summary["levels"].size(), 2u);
    EXPECT_EQ(summary["levels"][1]["result"], "unfinished");
    EXPECT_EQ(summary["levels"][0]["result"], "cleared");
    EXPECT_EQ(summary["levels"][0]["coins_at_end"], 180);
    EXPECT_GT(summary["levels"][0]["game_seconds"].get<double>(), 5.0);
    // The trace's last event and the summary file have to agree on the attempts, so a reader may
    // take either.
    EXPECT_EQ(trace.back()["levels"], summary["levels"]);
    EXPECT_NE(r.out.find("done: 1 level cleared, 0 game overs, 6 kills, 180 coins"),
              std::string::npos)
        << r.out;
    std::filesystem::remove(base + ".jsonl");
    std::filesystem::remove(base + ".json");
}

// The driver's willingness to watch rewarded videos: by default it never does, and its run is
// the run it always was; short of a weapon it watches videos for coins in the shop's coin dialog
// and buys earlier; always, it watches one on entering every shop that offers them.
TEST(Command, TheDriverWatchesRewardedVideosOnlyWhenItsSettingSaysSo) {
    const std::string base = ::testing::TempDir() + "pounce_videos_" + std::to_string(getpid());
    // Plays one level with the given options and returns the run with its summary. The checks here
    // are EXPECTs because an ASSERT returns without a value, which a function that returns one
    // cannot do; a summary that could not be read comes back as a discarded JSON value instead of
    // an exception.
    const auto run = [&](const std::string& name, const std::string& args) {
        const CommandRun r =
            shell(std::string(POUNCE_BINARY) + " play --prefs :memory: --levels 1 " + args +
                  " --summary " + base + name + ".json");
        std::ifstream in(base + name + ".json");
        nlohmann::json summary = nlohmann::json::parse(in, nullptr, false);
        std::filesystem::remove(base + name + ".json");
        EXPECT_EQ(r.code, 0) << args << "\n" << r.out;
        return std::pair{r, summary};
    };
    // The level at which the run first bought something with coins (0: never).
    const auto firstCoinPurchase = [](const nlohmann::json& summary) {
        // Relies on the purchases being listed in the order they were made: the first one paid in
        // coins decides. Those in another currency are passed over.
        for (const auto& p : summary["purchases"])
            if (p["currency"] == "coins") return p["level"].get<int>();
        return 0;
    };

    const auto [plain, plainSummary] = run("plain", "");
    const auto [never, neverSummary] = run("never", "--videos never");
    // Leaving the option out and naming its default must give the same run down to the last figure
    // of the summary, so the setting may not disturb the seeded play.
    EXPECT_EQ(plainSummary, neverSummary);
    // The driver's player is told in full; the videos list only when it watches them.
    EXPECT_EQ(neverSummary["driver"]["videos"], "never");
    EXPECT_FALSE(neverSummary.contains("videos"));
    EXPECT_EQ(never.out.find("watching videos"), std::string::npos) << never.out;
    // Without videos the driver buys nothing with coins in this one level. This is the baseline
    // for the next run, where the same question has to give level 1.
    EXPECT_EQ(firstCoinPurchase(neverSummary), 0) << neverSummary.dump(1);

    const auto [short_, shortSummary] = run("short", "--videos when-short");
    EXPECT_EQ(shortSummary["driver"]["videos"], "when-short");
    // An ASSERT, because the next line takes the first element of the list.
    ASSERT_FALSE(shortSummary["videos"].empty()) << short_.out;
    const auto& first = shortSummary["videos"][0];
    EXPECT_EQ(first["scene"], "weaponPannel");
    EXPECT_EQ(first["level"], 1);
    EXPECT_GT(first["paid"].get<int>(), 0);
    EXPECT_EQ(firstCoinPurchase(shortSummary), 1) << shortSummary.dump(1);
    for (const char* says : {"0 coins, short of the 120 that MP5 costs in the weapon screen",
                             "player: watched a video: it paid", "videos watched"})
        EXPECT_NE(short_.out.find(says), std::string::npos) << says << "\n" << short_.out;
    // This wording belongs to the setting "always"; here a video has to be explained by the
    // missing coins, with the balance and the price.
    EXPECT_EQ(short_.out.find("as on every visit"), std::string::npos) << short_.out;

    const auto [always, alwaysSummary] = run("always", "--videos always");
    EXPECT_EQ(alwaysSummary["driver"]["videos"], "always");
    EXPECT_NE(always.out.find("a video for coins first, as on every visit"), std::string::npos)
        << always.out;
    // One on entering each of the three shops, whatever the balance.
    std::size_t entries = 0;
    // Starts each search one past the last match, so that the loop moves on and counts each
    // occurrence once.
    for (auto at = always.out.find("as on every visit"); at != std::string::npos;
         at = always.out.find("as on every visit", at + 1))
        ++entries;
    EXPECT_EQ(entries, 3u) << always.out;
    // Watching on each visit cannot give fewer videos than watching only when coins are short;
    // equal numbers are allowed.
    EXPECT_GE(alwaysSummary["videos"].size(), shortSummary["videos"].size());
}

}  // namespace
