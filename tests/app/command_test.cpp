// The pounce command end to end: scripts, exit codes, errors and traces.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

struct CommandRun {
    int code = -1;
    std::string out;
};

std::string here(const std::string& rel) {
    return std::string(POUNCE_TEST_DIR) + "/" + rel;
}

CommandRun pounce(const std::string& args, const std::string& script) {
    static int serial = 0;  // tests of this suite run in parallel processes: names must differ
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string path = ::testing::TempDir() + "pounce_" + info->name() + "_" +
                             std::to_string(++serial) + ".pounce";
    std::ofstream(path) << script;
    const std::string cmd = std::string(POUNCE_BINARY) + " play --prefs :memory: --content " +
                            here("demo_content") + " " + args + " --script " + path + " 2>&1";
    CommandRun r;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p))
        r.out.append(buf, n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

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
    EXPECT_NE(r.out.find("\n@Slider.maxValue = 10\n"), std::string::npos) << r.out;
}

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
    EXPECT_NE(r.out.find("Canvas/Label.text = \"say \\\"hi\\\"\\\\ \\n\"\n"), std::string::npos)
        << r.out;
}

TEST(Command, LogExpectationsMatchQuotedLinesInOrder) {
    const std::string line = R"("Scene \"Nowhere\" is not in the build; staying in \"Start\"")";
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

TEST(Command, NoLineRunsPastTheWaitLimit) {
    struct Case {
        const char* script;
        int code;
        const char* says;
    };
    const Case cases[] = {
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
    };
    for (const auto& c : cases) {
        const CommandRun r = pounce("", c.script);
        EXPECT_EQ(r.code, c.code) << c.script << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.script << r.out;
    }
}

// The reference under docs/ is the one the command writes from its own tables.
TEST(Command, TheScriptReferenceIsUpToDate) {
    FILE* p = popen((std::string(POUNCE_BINARY) + " help scripts").c_str(), "r");
    std::string out;
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p))
        out.append(buf, n);
    EXPECT_EQ(pclose(p), 0);
    std::ifstream in(here("../../docs/scripts.md"));
    std::stringstream doc;
    doc << in.rdbuf();
    EXPECT_EQ(out, doc.str()) << "run: build/app/pounce help scripts > docs/scripts.md";
}

TEST(Command, ExitStatusTellsWhatWentWrong) {
    struct Case {
        const char* script;
        int code;
        const char* says;
    };
    const Case cases[] = {
        {"frames 2\nexpect Canvas/Label.text == \"bye\"\n", 1,
         ":2: expected Canvas/Label.text == \"bye\", got \"hello\""},
        {"frames 2\njump high\n", 2, ":2: unknown command \"jump\""},
        {"expect Canvas/Nothing.active == true\n", 2, ":1: no object at \"Canvas/Nothing\""},
        {"set @Text.text 3\n", 2, ":1: Text.text takes a string, got 3"},
        {"click Canvas/Label\n", 2, ":1: \"Canvas/Label\" has no button"},
        {"print \"unclosed\n", 2, ":1: a double quote is not closed"},
        {"expect log \"never written\"\n", 1, ":1: no log line \"never written\""},
        {"print \"a\\q\"\n", 2, ":1: unknown escape \\q"},
        {"set Canvas/Label.text [1, 2\n", 2, ":1: a bracket is not closed"},
        {"expect scene == nan\n", 2, ":1: expect takes VALUE OP LITERAL"},
        {"set @Text.nothing[2] 1\n", 2, ":1: Text has no field \"nothing\""},
        {"set @Text.text[0] 1\n", 2, ":1: \"hello\" is not a list"},
        {"expect no log\n", 2, ":1: expect no log takes a quoted text"},
    };
    for (const auto& c : cases) {
        const CommandRun r = pounce("", c.script);
        EXPECT_EQ(r.code, c.code) << c.script << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.script << r.out;
    }
}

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

TEST(Command, BadContentAndBadOptionsExitWithTwo) {
    const std::string cmd = std::string(POUNCE_BINARY) + " play --prefs :memory: --content " +
                            here("broken_content") + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p))
        out.append(buf, n);
    const int status = pclose(p);
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(out.find("Start.json: Canvas: Text.text: expected a string"), std::string::npos)
        << out;

    const CommandRun r = pounce("--levels zero", "frames 1\n");
    EXPECT_EQ(r.code, 2) << r.out;
}

TEST(Command, TheSameRunTwiceWritesTheSameTrace) {
    auto traced = [](const std::string& name) {
        const std::string trace = ::testing::TempDir() + std::to_string(getpid()) + name;
        const CommandRun r = pounce("--trace " + trace + " --seed 7",
                                    "click Canvas/Hide\nwait 1\nslide Canvas/Volume 7\nframes 5\n");
        EXPECT_EQ(r.code, 0) << r.out;
        std::ifstream in(trace);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    const std::string a = traced("trace_a.jsonl"), b = traced("trace_b.jsonl");
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a.find("{\"event\":\"click\",\"frame\":"), std::string::npos) << a.substr(0, 400);
}

}  // namespace
