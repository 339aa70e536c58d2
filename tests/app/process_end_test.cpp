// The command's process ends without freeing what the OS takes back anyway; these runs check
// that nothing it wrote is lost on the way out: standard output sent to a file (buffered, not
// a line at a time), the trace, the summary, the store and a sweep's records.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "command_run.h"

namespace {

namespace fs = std::filesystem;
using pounce::testing::shell;

// A file that cannot be opened reads as an empty string, so a missing summary fails in the JSON
// parse of the test and not here.
std::string slurp(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A last line cut off before its newline still counts as a line, so half-written output shows up
// in back(). A missing file gives no lines, which is why callers check for empty before they take
// back().
std::vector<std::string> lines(const fs::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

class ProcessEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name is in the path, so tests of this fixture run side by side do not share a
        // store or an output file.
        dir_ = fs::path(::testing::TempDir()) / (std::string("pounce_end_") + info->name());
        // A run that was killed leaves its folder behind; an old store in it would let the check
        // on stored keys pass without this run having written one.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(ProcessEnd, ARunLeavesItsOutputTraceSummaryAndStoreWhole) {
    const std::string pounce = POUNCE_BINARY;
    const fs::path store = dir_ / "prefs.db", out = dir_ / "out.txt", trace = dir_ / "t.jsonl",
                   summary = dir_ / "s.json";
    const std::string run = pounce + " play --prefs " + store.string() + " --levels 1 --seed 3";
    const auto first = shell(run + " --trace " + trace.string() + " --summary " + summary.string() +
                             " > " + out.string());
    ASSERT_EQ(first.code, 0) << first.out;
    const auto said = lines(out);
    ASSERT_FALSE(said.empty());
    // The last line is the one checked, because output lost at the end of a process is lost from
    // the tail of the buffer. rfind with position 0 asks whether the line starts with the text.
    EXPECT_EQ(said.back().rfind("done: 1 level cleared", 0), 0u) << said.back();
    const auto traced = lines(trace);
    ASSERT_FALSE(traced.empty());
    EXPECT_EQ(nlohmann::json::parse(traced.back()).value("event", ""), "summary") << traced.back();
    // The fallback of -1 makes a summary without "exit" fail; a fallback of 0 would pass for
    // success.
    EXPECT_EQ(nlohmann::json::parse(slurp(summary)).value("exit", -1), 0);
    // SQLite keeps recent writes in a "-wal" file beside the database and removes it when the last
    // connection closes in order, so one still there means the store was not closed.
    EXPECT_FALSE(fs::exists(store.string() + "-wal")) << "the store was left open";
    // What the first run stored is there for the next one.
    const fs::path look = dir_ / "look.pounce";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // script before the command reads it.
    std::ofstream(look) << "frames 1\n";
    const auto second =
        shell(pounce + " play --prefs " + store.string() + " --script " + look.string());
    EXPECT_EQ(second.code, 0) << second.out;
    // This check alone would also pass if the line about the store were not printed at all; the
    // next one makes sure that it was.
    EXPECT_EQ(second.out.find("store: " + store.string() + ", 0 keys"), std::string::npos)
        << second.out;
    EXPECT_NE(second.out.find("store: " + store.string() + ", "), std::string::npos) << second.out;
}

TEST_F(ProcessEnd, AFailedScriptAndASweepLeaveWhatTheyWrote) {
    const std::string pounce = POUNCE_BINARY;
    const fs::path script = dir_ / "fails.pounce", out = dir_ / "out.txt";
    std::ofstream(script) << "# store: fresh\nframes 2\nexpect scene == \"Nowhere\"\n";
    const auto failed = shell(pounce + " play --script " + script.string() + " > " + out.string());
    // Exit code 1 is the failed expectation of the script, and the closing "done: " line must be
    // in the file all the same.
    EXPECT_EQ(failed.code, 1) << failed.out;
    const auto said = lines(out);
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back().rfind("done: ", 0), 0u) << slurp(out);

    const fs::path sweep = dir_ / "sweep";
    const auto swept = shell(pounce + " sweep --seeds 1..2 --levels 1 --out " + sweep.string() +
                             " > " + out.string());
    ASSERT_EQ(swept.code, 0) << swept.out << slurp(out);
    const auto records = lines(sweep / "runs.jsonl");
    // Seeds 1..2 without any axis make two runs, one record each.
    ASSERT_EQ(records.size(), 2u) << slurp(sweep / "runs.jsonl");
    for (const std::string& record : records)
        EXPECT_TRUE(nlohmann::json::accept(record)) << record;
}

}  // namespace
