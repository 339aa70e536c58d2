// The autoplay driver: the whole road through the scenes' own buttons, a second run that goes on
// from the stored level, the shops it buys in (weapons and kittens), and a road that cannot go
// on.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "autoplay.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "game/level/player_health.h"
#include "narration.h"
#include "session.h"

namespace pounce::app {
namespace {

struct Played {
    int code = -1;
    std::string out;
    RunTally tally;
};

// Autoplay from the first scene of the build, or from `scene` when given.
Played play(const std::string& contentDir, const std::string& prefs, int levels,
            const std::string& scene = "", const DriverSettings& driver = {},
            std::uint64_t seed = 1) {
    SessionOptions o;
    o.contentDir = contentDir;
    o.prefsPath = prefs;
    o.scene = scene;
    o.seed = seed;
    std::string error;
    // The narration goes on while the session tears its scene down: its stream outlives it.
    std::ostringstream out;
    auto session = Session::start(o, error);
    Played p;
    if (!session) {
        p.out = error;
        return p;
    }
    narrate(session->engine(), out, p.tally);
    p.code = autoplay(*session, levels, out, p.tally, nullptr, driver);
    p.out = out.str();
    return p;
}

bool says(const Played& p, const std::string& text) {
    return p.out.find(text) != std::string::npos;
}

std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(Autoplay, WalksTheRoadAndASecondRunGoesOnFromTheLevelReached) {
    const std::string prefs = ::testing::TempDir() + "autoplay_road.prefs";
    std::filesystem::remove(prefs);

    // Seed 27's player keeps only 10 coins back and goes shopping after every level.
    const Played first = play(POUNCE_CONTENT_DIR, prefs, 2, "", {}, 27);
    ASSERT_EQ(first.code, 0) << first.out;
    ASSERT_EQ(first.tally.driver["coins_kept_back"], 10);
    ASSERT_EQ(first.tally.driver["shops_after_every"], 1);
    for (const char* step :
         {"scene \"LevelSelector 1\"", "scene \"Game menu\"", "scene \"weaponPannel\"",
          "scene \"Dry\"", "level 1 starts: 6 enemies to defeat",
          "level 2 starts: 7 enemies to defeat", "finished: 2 levels cleared"})
        EXPECT_TRUE(says(first, step)) << step << "\n" << first.out;
    EXPECT_EQ(first.tally.levelsCleared, 2);
    EXPECT_GE(first.tally.kills, 13) << "six and seven kills at least";
    // Nothing on sale for 0 coins; the first level's 180 would buy the MP5 on a trip back to
    // the shops from the second level's pause dialog, but the weapon selector's first opening
    // on the way gives the MP5, and the hero is not made to pay for it again.
    for (const char* step : {"nothing affordable in the weapon screen",
                             "180 coins buy something in the weapon screen; going back to the "
                             "menu after level 1",
                             "scene \"Weapon selector\"",
                             "in the weapon screen: the MP5 costs 120, but the hero carries one "
                             "already",
                             "level 2 starts: 7 enemies to defeat"})
        EXPECT_TRUE(says(first, step)) << step << "\n" << first.out;
    EXPECT_FALSE(says(first, "bought MP5")) << first.out;
    // The summary's purchase records: the kitten alone (its shop's own money).
    ASSERT_EQ(first.tally.bought.size(), 1u);
    EXPECT_EQ(first.tally.bought[0].currency, "kitten money");
    EXPECT_EQ(first.tally.bought[0].levelsCleared, 0);
    EXPECT_GE(first.tally.killsByWeapon.at("MP5"), 1) << first.out;
    // On the way the kitten screen sells the one kitten its own 4200 pays for, and the level
    // dresses the hero in it.
    EXPECT_TRUE(says(first, "bought the kitten Smokey for 4200 of the kitten shop's money, 0 left"))
        << first.out;
    EXPECT_TRUE(says(first, "the hero wears the kitten_grey skin")) << first.out;

    // The last level's cleared dialog goes back to the menu: the level goes on where it stopped.
    const Played second = play(POUNCE_CONTENT_DIR, prefs, 1);
    ASSERT_EQ(second.code, 0) << second.out;
    EXPECT_TRUE(says(second, "level 2 starts: 7 enemies to defeat")) << second.out;
    // The shop's money is spent: the kitten bought before stays the one the hero wears.
    EXPECT_TRUE(says(second, "no kitten the shop's money pays for")) << second.out;
    EXPECT_TRUE(says(second, "the hero wears the kitten_grey skin")) << second.out;
    std::filesystem::remove(prefs);
}

// A trip to the shops from the next level's pause dialog: the narration says the level starts
// once and that the player comes back to it, and the reason for the trip names the shop the
// road comes to first, where the purchase is then made.
TEST(Autoplay, ATripToTheShopsNamesItsShopAndTheLevelStartsOnce) {
    const Played p = play(POUNCE_CONTENT_DIR, ":memory:", 6, "", {}, 27);
    ASSERT_EQ(p.code, 0) << p.out;
    for (int level = 2; level <= 6; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(occurrences(p.out, fmt::format("] level {} starts:", level)), 1u) << p.out;
    }
    EXPECT_EQ(p.tally.levels.size(), 6u) << "one record per level played";
    int trips = 0, boughtWhereSaid = 0;
    for (auto at = p.out.find(" buy something in "); at != std::string::npos;
         at = p.out.find(" buy something in ", at + 1)) {
        ++trips;
        const auto from = at + std::string(" buy something in ").size();
        const std::string shop = p.out.substr(from, p.out.find(';', from) - from);
        const auto back = p.out.find("] back to level ", at);
        ASSERT_NE(back, std::string::npos) << p.out.substr(at);
        const auto bought = p.out.find("player: bought in ", at);
        if (bought == std::string::npos || bought > back) continue;  // nothing left worth it
        EXPECT_EQ(p.out.substr(bought, std::string("player: bought in ").size() + shop.size()),
                  "player: bought in " + shop)
            << p.out.substr(at, back - at);
        ++boughtWhereSaid;
    }
    EXPECT_GE(trips, 3) << p.out;
    EXPECT_GE(boughtWhereSaid, 2) << p.out;
}

// A copy of the game's content with changes to the hero, each the first match of a text.
std::filesystem::path contentWithHero(
    const std::string& name, const std::vector<std::pair<std::string, std::string>>& changes) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::copy(POUNCE_CONTENT_DIR, dir, std::filesystem::copy_options::recursive);
    std::ifstream in(dir / "parts" / "kitten.json");
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    for (const auto& [from, to] : changes) {
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    std::ofstream(dir / "parts" / "kitten.json") << text;
    return dir;
}

// A copy of the game's content with changes, each the first match of a text in a file of it.
struct Change {
    std::string file;  // below the content folder
    std::string from, to;
};
std::filesystem::path contentWith(const std::string& name, const std::vector<Change>& changes) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::copy(POUNCE_CONTENT_DIR, dir, std::filesystem::copy_options::recursive);
    for (const Change& c : changes) {
        std::ifstream in(dir / c.file);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        const auto at = text.find(c.from);
        EXPECT_NE(at, std::string::npos) << c.file << ": " << c.from;
        if (at != std::string::npos) text.replace(at, c.from.size(), c.to);
        std::ofstream(dir / c.file) << text;
    }
    return dir;
}

// An attempt ends by the game or by a real stall. Enemies that take long to wear down and deal
// no blows make a fight of minutes: it is fought to its end, however long. A hero that deals no
// damage either makes no progress at all: after a minute of that the level stalls, which is
// said and counted as a stall, never as a loss, and the level is started again, up to a few
// times.
TEST(Autoplay, ALongFightIsFoughtToItsEndAndAStallIsNoLoss) {
    const std::vector<Change> tough = {
        {"templates/Zombie.json", R"("startingHealth": 20,)", R"("startingHealth": 16000,)"},
        {"templates/Zombie.json", R"("attackDamage": 2,)", R"("attackDamage": 0,)"},
        {"templates/Brute.json", R"("startingHealth": 26,)", R"("startingHealth": 20000,)"},
        {"templates/Brute.json", R"("attackDamage": 3,)", R"("attackDamage": 0,)"},
    };
    {
        const auto dir = contentWith("autoplay_long_fight", tough);
        const Played p = play(dir.string(), ":memory:", 1);
        EXPECT_EQ(p.code, 0) << p.out;
        ASSERT_FALSE(p.tally.levels.empty()) << p.out;
        EXPECT_EQ(p.tally.levels[0].result, "cleared") << p.out;
        EXPECT_GT(p.tally.levels[0].gameSeconds, 240.0) << p.out;
        EXPECT_EQ(p.tally.gameOvers, 0);
        EXPECT_EQ(p.tally.stalls, 0);
        std::filesystem::remove_all(dir);
    }
    {
        std::vector<Change> harmless = tough;
        for (int attack = 0; attack < 2; ++attack)
            harmless.push_back({"parts/kitten.json", R"("type": "PlayerAttack",)",
                                R"("type": "PlayerAttack", "MinDamage": 0, "MaxDamage": 0,)"});
        for (int gun = 0; gun < 2; ++gun)
            harmless.push_back(
                {"parts/kitten.json", R"("carried": true,)", R"("carried": false,)"});
        const auto dir = contentWith("autoplay_stall", harmless);
        const Played p = play(dir.string(), ":memory:", 1);
        EXPECT_EQ(p.code, kAutoplayEndedEarly) << p.out;
        EXPECT_TRUE(says(p, "level 1 has stalled after ")) << p.out;
        EXPECT_TRUE(says(p,
                         " s of fighting (no kill and no damage dealt or taken for 60 s); "
                         "restarting it from the pause dialog"))
            << p.out;
        EXPECT_TRUE(says(p, "level 1 stalled 5 times in a row")) << p.out;
        EXPECT_EQ(p.tally.stalls, 6);
        EXPECT_EQ(p.tally.gameOvers, 0);
        EXPECT_FALSE(says(p, "loss")) << p.out;
        for (const LevelRecord& r : p.tally.levels)
            EXPECT_EQ(r.result, "stalled");
        std::filesystem::remove_all(dir);
    }
}

// A hero that falls at the first blow, with only its claws to fight with, loses every time:
// the driver presses Restart on each game-over dialog, counts each loss once, and gives up
// after 20 in a row.
TEST(Autoplay, RestartsALostLevelAndGivesUpAfterTwentyLossesInARow) {
    const auto dir = contentWithHero(
        "autoplay_frail",
        {{R"("type": "PlayerHealth",)", R"("type": "PlayerHealth", "CurrentHealth": 1,)"},
         {R"("carried": true,)", R"("carried": false,)"}});
    // A novice: an expert's dodging may yet bring a hero of one hit point through.
    DriverSettings novice;
    novice.skill = Skill::Novice;
    const Played p = play(dir.string(), ":memory:", 1, "", novice);
    EXPECT_EQ(p.code, kAutoplayEndedEarly) << p.out;
    EXPECT_TRUE(says(p, "game over on level 1 (1 loss on this level); pressing Restart")) << p.out;
    EXPECT_TRUE(says(p, "game over on level 1 (20 losses on this level); pressing Restart"))
        << p.out;
    EXPECT_TRUE(says(p, "level 1 was lost 20 times in a row")) << p.out;
    EXPECT_EQ(p.tally.gameOvers, 21);
    EXPECT_EQ(occurrences(p.out, "] game over on level 1\n"), 21u);
    EXPECT_EQ(p.tally.levelsCleared, 0);
    std::filesystem::remove_all(dir);
}

// The hero may fall in the 2 seconds between the last kill and the cleared dialog: the
// game-over dialog is what a player sees then, and the level is played again. Here a blow
// lands just as the last enemy of the first attempt dies.
TEST(Autoplay, AGameOverAfterTheLastKillIsRestartedLikeAnyOther) {
    SessionOptions o;
    o.contentDir = POUNCE_CONTENT_DIR;
    o.prefsPath = ":memory:";
    std::string error;
    // The listeners go on hearing the scene's teardown: what they write to outlives the session.
    std::ostringstream out;
    RunTally tally;
    bool struck = false;
    auto session = Session::start(o, error);
    ASSERT_TRUE(session) << error;
    Engine& engine = session->engine();
    narrate(engine, out, tally);
    engine.trace().addListener([&struck](const std::string& kind, const nlohmann::json& d) {
        if (struck || kind != "kill" || d["count"] != d["target"]) return;
        struck = true;
        if (GameObject* hero = Object::FindWithTag("Player"))
            hero->getComponent<game::PlayerHealth>()->CurrentHealth = 0;
    });
    const int code = autoplay(*session, 1, out, tally);
    ASSERT_TRUE(struck);
    EXPECT_EQ(code, 0) << out.str();
    ASSERT_GE(tally.levels.size(), 2u) << out.str();
    EXPECT_EQ(tally.levels[0].result, "game over");
    EXPECT_EQ(tally.levels[0].kills, tally.levels[0].target);
    EXPECT_EQ(tally.levels.back().level, 1);
    EXPECT_EQ(tally.levels.back().result, "cleared");
    EXPECT_EQ(tally.gameOvers, 1);
    EXPECT_TRUE(says({code, out.str(), tally}, "game over on level 1 (1 loss on this level)"))
        << out.str();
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
    // Seed 27's player keeps 10 coins back.
    const Played p = play(POUNCE_CONTENT_DIR, prefs, 1, "", {}, 27);
    ASSERT_EQ(p.code, 0) << p.out;
    ASSERT_EQ(p.tally.driver["coins_kept_back"], 10);
    // In this order: the panels' M4 and MP5, then the selector's shotgun, then the road on.
    std::size_t at = 0;
    for (const char* step : {
             "2000 coins to spend; off to the purchase panels",
             "in the purchase panels: the M4 costs 1000, buying it",
             "bought M4 for 1000 coins in \"Purchase panels\", 1000 coins left",
             "in the purchase panels: the MP5 costs 500, buying it",
             "bought in the purchase panels: M4, MP5; 500 coins left",
             "500 coins to spend; off to the weapon selector",
             "in the weapon selector: the Shotgun costs 400, buying it",
             "bought Shotgun for 400 coins in \"Weapon selector\", 100 coins left",
             // One weapon is carried once: the selector's M4 and the weapon screen's are
             // passed by, though the balance would buy the weapon screen's.
             "in the weapon selector: the M4 costs 800, but the hero carries one already",
             "bought in the weapon selector: Shotgun; 100 coins left",
             "scene \"weaponPannel\"",
             "in the weapon screen: the M4 costs 300, but the hero carries one already",
             "finished: 1 level cleared, back in the game menu with 280 coins",
         }) {
        const auto found = p.out.find(step, at);
        ASSERT_NE(found, std::string::npos) << step << "\n" << p.out;
        at = found;
    }
    // Three weapons, and the kitten the kitten shop's money buys on the way.
    EXPECT_EQ(p.tally.purchases, 4);
    // Neither shop has anything left that 280 coins buy: no second visit.
    EXPECT_EQ(occurrences(p.out, "off to the purchase panels"), 1u) << p.out;
    EXPECT_EQ(occurrences(p.out, "off to the weapon selector"), 1u) << p.out;
    std::filesystem::remove(prefs);
}

// The hostage level: the hostages are led into the pick-up zone first, each pick narrated,
// then the level is fought against its clock; a clock too short for the fight ends the run
// early, with the reason.
TEST(Autoplay, LeadsTheHostagesInAndFightsAgainstTheClock) {
    const auto hostageRun = [](const std::string& contentDir) {
        return play(contentDir, ":memory:", 1, "hostage");
    };
    const Played full = hostageRun(POUNCE_CONTENT_DIR);
    ASSERT_EQ(full.code, 0) << full.out;
    std::size_t at = 0;
    for (const char* step :
         {"a timed mission: the clock shows 2:29", "leading 2 hostages to the pick-up zone",
          "hostage Hostage", "2 of 2 hostages in the pick-up zone", "level 1 cleared"}) {
        const auto found = full.out.find(step, at);
        ASSERT_NE(found, std::string::npos) << step << "\n" << full.out;
        at = found;
    }
    EXPECT_TRUE(says(full, "hostage Hostage1 reached the pick-up zone") &&
                says(full, "hostage Hostage2 reached the pick-up zone"))
        << full.out;

    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / "autoplay_short_clock";
    std::filesystem::remove_all(dir);
    std::filesystem::copy(POUNCE_CONTENT_DIR, dir, std::filesystem::copy_options::recursive);
    std::ifstream in(dir / "scenes" / "hostage.json");
    std::string scene((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string limit = R"("minutes": 2, "seconds": 30)";
    ASSERT_NE(scene.find(limit), std::string::npos);
    scene.replace(scene.find(limit), limit.size(), R"("minutes": 0, "seconds": 20)");
    std::ofstream(dir / "scenes" / "hostage.json") << scene;
    const Played short_ = hostageRun(dir.string());
    EXPECT_EQ(short_.code, kAutoplayEndedEarly) << short_.out;
    EXPECT_TRUE(says(short_, "the mission clock ran out (0:0) before the kill target was met"))
        << short_.out;
    std::filesystem::remove_all(dir);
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
    // A yard has a hero but no level: said at once, not after minutes of fighting nobody.
    const Played yard = play(POUNCE_CONTENT_DIR, ":memory:", 1, "Range");
    EXPECT_EQ(yard.code, kAutoplayStuck);
    EXPECT_TRUE(
        says(yard, "[    0.00s] player: cannot go on in scene \"Range\": it holds no level"))
        << yard.out;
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

namespace pounce::app {
namespace {

DriverSettings driverOf(Skill skill, Shopping shopping = Shopping::Greedy,
                        Arms weapons = Arms::Guns) {
    DriverSettings d;
    d.skill = skill;
    d.shopping = shopping;
    d.weapons = weapons;
    return d;
}

Played playSeed(std::uint64_t seed, int levels, const DriverSettings& driver) {
    return play(POUNCE_CONTENT_DIR, ":memory:", levels, "", driver, seed);
}

double seconds(const Played& p) {
    double s = 0.0;
    for (const LevelRecord& r : p.tally.levels)
        s += r.gameSeconds;
    return s;
}

// The player is drawn from the run's seed: one seed, one player; other seeds, other players.
// Skills differ as players do: on the same seeds the novice takes longer over the same levels
// than the casual player, and the casual player longer than the expert.
TEST(PlayerModel, TheSeedDrawsThePlayerAndTheSkillsPlayApart) {
    double total[3] = {0, 0, 0};
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        for (Skill skill : {Skill::Expert, Skill::Casual, Skill::Novice}) {
            const Played p = playSeed(seed, 3, driverOf(skill));
            ASSERT_EQ(p.code, 0) << p.out;
            ASSERT_TRUE(p.tally.driver.is_object());
            EXPECT_EQ(p.tally.driver["skill"], driverValues(driverOf(skill))[1].second);
            total[static_cast<int>(skill)] += seconds(p);
            if (skill == Skill::Novice) {
                EXPECT_EQ(playSeed(seed, 3, driverOf(skill)).tally.driver, p.tally.driver);
                EXPECT_NE(playSeed(seed + 10, 3, driverOf(skill)).tally.driver["aim_error_degrees"],
                          p.tally.driver["aim_error_degrees"]);
            }
        }
    }
    EXPECT_LT(total[0], total[1]);
    EXPECT_LT(total[1], total[2]);
}

// How the player spends: greedy buys what it can at once; a saver passes cheaper weapons by,
// says what it saves for, and buys only that; a player who never buys goes to no shop. A
// player of the claws never fires a gun.
TEST(PlayerModel, ShoppingAndWeaponsAreThePlayersOwn) {
    const auto weaponsBought = [](const Played& p) {
        int n = 0;
        for (const PurchaseRecord& b : p.tally.bought)
            n += b.currency == "coins";
        return n;
    };
    const Played greedy = playSeed(1, 6, driverOf(Skill::Expert));
    ASSERT_EQ(greedy.code, 0) << greedy.out;
    EXPECT_GE(weaponsBought(greedy), 2) << greedy.out;

    const Played saver = playSeed(1, 6, driverOf(Skill::Expert, Shopping::Saver));
    ASSERT_EQ(saver.code, 0) << saver.out;
    EXPECT_TRUE(says(saver, "but saving for the ")) << saver.out;
    EXPECT_LT(weaponsBought(saver), weaponsBought(greedy)) << saver.out;
    for (const PurchaseRecord& b : saver.tally.bought) {
        if (b.currency != "coins") continue;
        EXPECT_TRUE(says(
            saver, "costs " + std::to_string(b.price) + ", buying it (the weapon it saved for)"))
            << b.item << "\n"
            << saver.out;
    }

    const Played never = playSeed(1, 6, driverOf(Skill::Expert, Shopping::Never));
    ASSERT_EQ(never.code, 0) << never.out;
    EXPECT_EQ(weaponsBought(never), 0);
    EXPECT_FALSE(says(never, "off to the purchase panels")) << never.out;
    EXPECT_GT(never.tally.kills, 0);

    // Short of coins, a saver watches videos for the weapon it saves for, not for the cheapest
    // one on sale.
    DriverSettings saverWatching = driverOf(Skill::Expert, Shopping::Saver);
    saverWatching.videos = Videos::WhenShort;
    const Played watching = playSeed(3, 1, saverWatching);
    ASSERT_EQ(watching.code, 0) << watching.out;
    EXPECT_TRUE(says(watching,
                     "0 coins, short of the 1500 that Crossbow costs in the weapon "
                     "screen; watching videos for coins"))
        << watching.out;
    EXPECT_FALSE(says(watching, "short of the 120 that MP5")) << watching.out;
    EXPECT_TRUE(says(watching, "the Crossbow costs 1500, buying it (the weapon it saved for)"))
        << watching.out;

    const Played claws = playSeed(1, 3, driverOf(Skill::Expert, Shopping::Greedy, Arms::Claws));
    ASSERT_EQ(claws.code, 0) << claws.out;
    ASSERT_FALSE(claws.tally.killsByWeapon.empty());
    for (const auto& [weapon, kills] : claws.tally.killsByWeapon)
        EXPECT_EQ(weapon, "claws") << kills;
}

}  // namespace
}  // namespace pounce::app
