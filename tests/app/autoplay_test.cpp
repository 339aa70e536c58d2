// The autoplay driver: the whole road through the scenes' own buttons, a second run that goes on
// from the stored level, the shops it buys in, and a road that cannot go on.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "autoplay.h"
#include "narration.h"
#include "session.h"

namespace pounce::app {
namespace {

struct Played {
    int code = -1;
    std::string out;
    RunTally tally;
};

Played play(const std::string& contentDir, const std::string& prefs, int levels) {
    SessionOptions o;
    o.contentDir = contentDir;
    o.prefsPath = prefs;
    std::string error;
    auto session = Session::start(o, error);
    Played p;
    if (!session) {
        p.out = error;
        return p;
    }
    std::ostringstream out;
    narrate(session->engine(), out, p.tally);
    p.code = autoplay(*session, levels, out, p.tally);
    p.out = out.str();
    return p;
}

bool says(const Played& p, const std::string& text) {
    return p.out.find(text) != std::string::npos;
}

TEST(Autoplay, WalksTheRoadAndASecondRunGoesOnFromTheLevelReached) {
    const std::string prefs = ::testing::TempDir() + "autoplay_road.prefs";
    std::filesystem::remove(prefs);

    const Played first = play(POUNCE_CONTENT_DIR, prefs, 2);
    ASSERT_EQ(first.code, 0) << first.out;
    for (const char* step :
         {"scene \"LevelSelector 1\"", "scene \"Game menu\"", "scene \"weaponPannel\"",
          "scene \"Dry\"", "level 1 starts: 6 enemies to defeat",
          "level 2 starts: 7 enemies to defeat", "finished: 2 levels cleared"})
        EXPECT_TRUE(says(first, step)) << step << "\n" << first.out;
    EXPECT_EQ(first.tally.levelsCleared, 2);
    EXPECT_GE(first.tally.kills, 13) << "six and seven kills at least";
    EXPECT_TRUE(says(first, "nothing affordable on sale")) << first.out;

    // The coins of the kills buy the MP5, and the level goes on where it stopped.
    const Played second = play(POUNCE_CONTENT_DIR, prefs, 1);
    ASSERT_EQ(second.code, 0) << second.out;
    EXPECT_TRUE(says(second, "bought MP5 for 120 coins")) << second.out;
    EXPECT_TRUE(says(second, "level 2 starts: 7 enemies to defeat")) << second.out;
    std::filesystem::remove(prefs);
}

std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(Autoplay, VisitsBothShopsWhenItCanAffordSomethingThereAndSaysWhatItBoughtWhere) {
    const std::string prefs = ::testing::TempDir() + "autoplay_shops.prefs";
    std::filesystem::remove(prefs);
    {
        SessionOptions o;
        o.contentDir = POUNCE_CONTENT_DIR;
        o.prefsPath = prefs;
        std::string error;
        auto session = Session::start(o, error);
        ASSERT_TRUE(session) << error;
        session->engine().prefs().SetInt("coins", 2000);
        session->engine().prefs().Save();
    }
    const Played p = play(POUNCE_CONTENT_DIR, prefs, 1);
    ASSERT_EQ(p.code, 0) << p.out;
    // In this order: the panels' M4 and MP5, then the selector's shotgun, then the road on.
    std::size_t at = 0;
    for (const char* step : {
             "2000 coins to spend; off to the purchase panels",
             "in the purchase panels: Modern M4 costs 1000, buying it",
             "bought M4 for 1000 coins, 1000 coins left",
             "in the purchase panels: Modern MP5 costs 500, buying it",
             "bought in the purchase panels: Modern M4, Modern MP5; 500 coins left",
             "500 coins to spend; off to the weapon selector",
             "in the weapon selector: Modern SHOT GUN costs 400, buying it",
             "bought in the weapon selector: Modern SHOT GUN; 100 coins left",
             "scene \"weaponPannel\"",
             "finished: 1 level cleared, back in the game menu with 280 coins",
         }) {
        const auto found = p.out.find(step, at);
        ASSERT_NE(found, std::string::npos) << step << "\n" << p.out;
        at = found;
    }
    EXPECT_EQ(p.tally.purchases, 3);
    // Neither shop has anything left that 280 coins buy: no second visit.
    EXPECT_EQ(occurrences(p.out, "off to the purchase panels"), 1u) << p.out;
    EXPECT_EQ(occurrences(p.out, "off to the weapon selector"), 1u) << p.out;
    std::filesystem::remove(prefs);
}

TEST(Autoplay, SaysWhereItCannotGoOn) {
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / "autoplay_stuck";
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "build.json") << R"({"scenes": ["Main Menu"]})";
    std::ofstream(dir / "scenes" / "Main Menu.json")
        << R"({"objects": [{"name": "Canvas", "children": [{"name": "MainPanel"}]}]})";
    const Played p = play(dir.string(), ":memory:", 1);
    EXPECT_EQ(p.code, kAutoplayStuck);
    EXPECT_TRUE(says(p, "cannot go on in scene \"Main Menu\": no object \"Canvas/MainPanel/Play\""))
        << p.out;
    std::filesystem::remove_all(dir);
}

TEST(Autoplay, ASceneWithBadContentOnTheRoadEndsTheRunWithTwo) {
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / "autoplay_bad_selector";
    std::filesystem::remove_all(dir);
    std::filesystem::copy(POUNCE_CONTENT_DIR, dir, std::filesystem::copy_options::recursive);
    std::ofstream(dir / "scenes" / "LevelSelector 1.json")
        << R"({"objects": [{"name": "Canvas", "components": [{"type": "Text", "text": 5}]}]})";
    const Played p = play(dir.string(), ":memory:", 1);
    EXPECT_EQ(p.code, kAutoplayBadContent) << p.out;
    EXPECT_TRUE(says(p, "a scene failed to load: ")) << p.out;
    EXPECT_TRUE(says(p, "LevelSelector 1.json: Canvas: Text.text: expected a string")) << p.out;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pounce::app
