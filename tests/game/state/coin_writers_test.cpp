// The coin balance saturates only if every change goes through the coin helpers: no source of
// the game, the platform or the command writes "coins" into the store on its own.
// GCC 12 at -O1 (the sanitizer build) warns inside <regex>'s own std::function moves that a
// member may be used uninitialized; the warning is about the library, not this file.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(CoinWriters, OnlyTheCoinHelpersStoreTheBalance) {
    const std::filesystem::path root = std::filesystem::path(POUNCE_CONTENT_DIR).parent_path();
    const std::filesystem::path helpers = root / "game" / "state" / "progress.cpp";
    // A store write whose key is the coin key, by its constant or spelled out.
    const std::regex write(R"(Set(Int|Float|String)\s*\(\s*(keys::coins|"coins"))");
    std::vector<std::string> offenders;
    for (const char* layer : {"game", "platform", "app"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / layer)) {
            const auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            if (std::filesystem::equivalent(entry.path(), helpers)) continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            if (std::regex_search(text.str(), write))
                offenders.push_back(std::filesystem::relative(entry.path(), root).string());
        }
    }
    EXPECT_TRUE(offenders.empty())
        << "change \"coins\" through progress::addCoins or progress::spendCoins, not directly: "
        << ::testing::PrintToString(offenders);
}

}  // namespace
