// docs/architecture.md is the first page a newcomer reads, and it sends them to files: every
// path it names must be there, so that a move or a rename updates the map with it.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

const std::filesystem::path kSourceRoot = std::filesystem::path(POUNCE_CONTENT_DIR).parent_path();

// The paths a page names in `code spans`: those under a top folder of the tree, with a folder
// written with its trailing slash. Names of functions, types and commands are left alone.
std::vector<std::string> pathsNamedIn(const std::string& text) {
    static const std::regex span("`([^`\\n]+)`");
    static const std::regex path(
        "(app|game|platform|content|tests|bench|fuzz|docs|scripts|cmake|tools)(/[A-Za-z0-9_. "
        "-]*)+");
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), span);
         it != std::sregex_iterator(); ++it) {
        const std::string inside = (*it)[1];
        if (std::regex_match(inside, path)) out.push_back(inside);
    }
    return out;
}

TEST(ArchitectureDoc, ReadsThePathsOfCodeSpansAndNothingElse) {
    const auto found = pathsNamedIn(
        "see `app/script/runner.cpp` and `content/scenes/`, run `pounce play`, call\n"
        "`Engine::frame`, read `README.md` and `game/gone.cpp`; ```\napp/not_a_span.h\n```");
    EXPECT_EQ(found, (std::vector<std::string>{"app/script/runner.cpp", "content/scenes/",
                                               "game/gone.cpp"}));
}

TEST(ArchitectureDoc, EveryPathItNamesExists) {
    std::ifstream in(kSourceRoot / "docs" / "architecture.md");
    ASSERT_TRUE(in) << "docs/architecture.md is missing";
    std::stringstream text;
    text << in.rdbuf();
    const auto paths = pathsNamedIn(text.str());
    for (const char* p : {"platform/engine/engine.cpp", "app/script/commands.cpp",
                          "platform/view/view.cpp", "content/build.json"})
        EXPECT_NE(std::find(paths.begin(), paths.end(), p), paths.end())
            << "the page no longer names " << p;
    for (const std::string& p : paths)
        EXPECT_TRUE(std::filesystem::exists(kSourceRoot / p))
            << "docs/architecture.md names " << p << ", which is not in the tree";
}

TEST(ArchitectureDoc, TheReadmeSendsNewcomersToIt) {
    std::ifstream in(kSourceRoot / "README.md");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("docs/architecture.md"), std::string::npos);
}

}  // namespace
