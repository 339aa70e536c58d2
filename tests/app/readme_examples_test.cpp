// The example commands the README and the pages under docs/ show run exactly as written: a
// reader copies them from there first.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command_run.h"

namespace {

const std::filesystem::path kSourceRoot = std::filesystem::path(POUNCE_CONTENT_DIR).parent_path();
const std::string kShownBinary = "build/app/pounce ";

// The lines of a page's code blocks that run `pounce play` or `pounce help`, leaving out
// the synopses (their options stand in brackets) and the longer jobs (sweeps, windows).
std::vector<std::string> examplesOf(const std::filesystem::path& page) {
    std::ifstream in(page);
    std::vector<std::string> found;
    bool inBlock = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("```", 0) == 0) {
            inBlock = !inBlock;
            continue;
        }
        if (!inBlock || line.rfind(kShownBinary, 0) != 0) continue;
        const std::string rest = line.substr(kShownBinary.size());
        if (line.find(" [--") != std::string::npos) continue;
        if (rest.rfind("play ", 0) == 0 || rest.rfind("help", 0) == 0) found.push_back(line);
    }
    return found;
}

TEST(ReadmeExamples, EveryPlayAndHelpExampleRunsAsWritten) {
    std::vector<std::filesystem::path> pages = {kSourceRoot / "README.md"};
    for (const auto& entry : std::filesystem::directory_iterator(kSourceRoot / "docs"))
        if (entry.path().extension() == ".md") pages.push_back(entry.path());
    int ran = 0;
    for (const auto& page : pages)
        for (const std::string& example : examplesOf(page)) {
            const std::string cmd = "cd '" + kSourceRoot.string() + "' && " + POUNCE_BINARY + " " +
                                    example.substr(kShownBinary.size());
            const pounce::testing::CommandRun r = pounce::testing::shell(cmd);
            EXPECT_EQ(r.code, 0) << page.filename() << ": " << example << "\n" << r.out;
            ++ran;
        }
    // None found means the pages changed how they show their examples, and this needs to follow.
    EXPECT_GT(ran, 0);
}

}  // namespace
