// `pounce window` hands over to the window's own executable beside the command, so that every
// other run starts without the display libraries.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "command_run.h"

namespace {

namespace fs = std::filesystem;
using pounce::testing::shell;

// A folder holding a copy of the command alone, as after an install that lost the window.
class WindowProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* tmp = std::getenv("TEST_TMPDIR");
        dir_ = fs::path(tmp ? tmp : "/tmp") / ("window_program_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy_file(POUNCE_BINARY, dir_ / "pounce");
        fs::permissions(dir_ / "pounce", fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(WindowProgramTest, AMissingWindowExecutableIsToldAndExitsTwoWhileHeadlessRunsGoOn) {
    const auto window = shell((dir_ / "pounce").string() + " window --autoplay --levels 1");
    EXPECT_EQ(window.code, 2) << window.out;
#ifdef POUNCE_WINDOW_PROGRAM
    EXPECT_NE(window.out.find("cannot start " + (dir_ / POUNCE_WINDOW_PROGRAM).string()),
              std::string::npos)
        << window.out;
#endif
    const auto play = shell((dir_ / "pounce").string() + " --version");
    EXPECT_EQ(play.code, 0) << play.out;
}

}  // namespace
