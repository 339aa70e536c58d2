/*
 * Checks the enemy spawner: how many enemies a level may still spawn, when a new wave opens, and
 * which template and point are used. The tests write the static counters directly and run frames,
 * since SpawnCount, death_counter and totalEnimiesLenght are the state that the spawner shares
 * with the rest of the level. Wave tests set a huge runTime so that the timer cannot spend the
 * budget in between; timing tests leave it out and let the real schedule run. The last test covers
 * SpawnerList, which has a budget of its own.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/prefs/preference_store.h"
#include "kits/enemy_ai/enemy_ai.h"
#include "level_test_support.h"

namespace pounce::testing {
namespace {

using game::InGamelevleGreen;
using game::Level1;

// A spawner with six points one unit apart along x, far from everything else.
std::string spawnerScene(const std::string& level1Fields) {
    // Each point's x equals its index, so an enemy's position tells which point it came from.
    // level1Fields is pasted raw into the Level1 object, so a caller can also close that object
    // and add another component after it.
    return R"({"objects": [
      {"name": "Points", "children": [
        {"name": "P0", "position": [0, 0, 50]}, {"name": "P1", "position": [1, 0, 50]},
        {"name": "P2", "position": [2, 0, 50]}, {"name": "P3", "position": [3, 0, 50]},
        {"name": "P4", "position": [4, 0, 50]}, {"name": "P5", "position": [5, 0, 50]}]},
      {"name": "Level", "components": [{"type": "Level1",
        "points": ["Points/P0", "Points/P1", "Points/P2", "Points/P3", "Points/P4", "Points/P5"],
        )" +
           level1Fields + "}]}]}";
}

class Spawner : public LevelFixture {
  protected:
    // x of every spawned enemy, in spawn order.
    std::vector<float> spawnedAt() {
        std::vector<float> xs;
        // Enemies are found as scene roots, in root order. One that has been removed again would
        // be missing from the list.
        for (const auto& root : engine().scenes().activeScene()->roots())
            if (root->getComponent<EnemyAI>()) xs.push_back(root->transform().position().x);
        return xs;
    }
};

TEST_F(Spawner, EveryFourthKillOpensAWaveSizedByTheKillsMissing) {
    struct Case {
        const char* name;
        int target;
        std::vector<int> counter;  // the kill counter, frame by frame
        std::vector<int> budget;   // SpawnCount after each of those frames
    };
    // A wave is as large as the kills still missing, but no larger than 4 in these cases. With a
    // target of 9, 4 kills leave 5 missing and open 4, while 8 kills leave 1 and open 1. A counter
    // of 0 is a multiple of 4 too, yet opens nothing: the budget stays 6.
    const std::vector<Case> cases{
        {"target 6", 6, {0, 1, 2, 3, 4, 5, 6}, {6, 6, 6, 6, 2, 2, 2}},
        {"target 9", 9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {6, 6, 6, 6, 4, 4, 4, 4, 1, 1}},
        // Two kills in one step stepping over a multiple of 4 still open its wave.
        {"two kills at once", 9, {0, 1, 3, 5, 6, 7, 9}, {6, 6, 6, 4, 4, 4, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshGame();
        // Set after freshGame(), which opens a new store, and before the load. The scene has no
        // level controller, so the spawner itself must bring the stored target in.
        PlayerPrefs::SetInt("totalenemies", c.target);
        loadInline(spawnerScene(R"("enemies": ["Zombie"], "runTime": 100000)"));
        frames(1);
        ASSERT_EQ(InGamelevleGreen::totalEnemies, c.target);
        for (std::size_t i = 0; i < c.counter.size(); ++i) {
            Level1::death_counter = c.counter[i];
            frames(1);
            EXPECT_EQ(Level1::SpawnCount, c.budget[i]) << c.counter[i] << " kills";
        }
    }
}

TEST_F(Spawner, AWaveOpensOnceUntilTheCounterLeavesTheMultiple) {
    PlayerPrefs::SetInt("totalenemies", 9);
    loadInline(spawnerScene(R"("enemies": ["Zombie"], "runTime": 100000)"));
    frames(1);
    Level1::death_counter = 3;
    frames(1);
    Level1::death_counter = 4;
    frames(1);
    ASSERT_EQ(Level1::SpawnCount, 4);
    // Spending the wave by hand makes a second opening visible, as it would lift the budget above
    // 0 again.
    Level1::SpawnCount = 0;  // the wave has been spent
    frames(10);
    EXPECT_EQ(Level1::SpawnCount, 0) << "still at 4 kills: no second wave";
    // Leaving the multiple arms the next wave. At 8 of 9 kills one is missing, so the budget
    // becomes 1.
    Level1::death_counter = 5;
    frames(1);
    Level1::death_counter = 8;
    frames(1);
    EXPECT_EQ(Level1::SpawnCount, 1);
}

TEST_F(Spawner, TheFirstWaveAppearsAtPointsFourDownToZeroTwice) {
    loadInline(spawnerScene(R"("enemies": ["Zombie"])"));
    seconds(4.9);
    EXPECT_TRUE(spawnedAt().empty())
        << "the first enemy appears 3 s after the first routine at 2 s";
    // 15.9 s after the load the whole first wave is out. Six enemies use five points: P5 is passed
    // over and P0 serves twice.
    seconds(11.0);
    EXPECT_EQ(spawnedAt(), (std::vector<float>{4, 3, 2, 1, 0, 0}));
    EXPECT_EQ(Level1::SpawnCount, 0);
    seconds(10.0);
    EXPECT_EQ(spawnedAt().size(), 6u) << "a spent budget stops the timer";
}

TEST_F(Spawner, TheLevelStartResetsOnlyALowTemplateCounter) {
    struct Case {
        int before;
        int after;
    };
    // With two templates a counter below 2 is raised to 2, while 5 stays as it is although it
    // points past the list.
    for (const Case c : {Case{0, 2}, Case{1, 2}, Case{2, 2}, Case{5, 5}}) {
        SCOPED_TRACE(c.before);
        freshGame();
        Level1::totalEnimiesLenght = c.before;
        loadInline(spawnerScene(R"("enemies": ["Brute", "Zombie"])"));
        frames(1);
        EXPECT_EQ(Level1::totalEnimiesLenght, c.after);
    }
    // An empty list leaves the counter at 0 and is reported in the log.
    freshGame();
    loadInline(spawnerScene(R"("enemies": [])"));
    frames(1);
    EXPECT_EQ(Level1::totalEnimiesLenght, 0);
    EXPECT_TRUE(logged("lenth of enemies: 0"));
}

TEST_F(Spawner, OutOfRangeCountersFallBackToAValidTemplateAndPoint) {
    loadInline(spawnerScene(R"("enemies": ["Brute", "Zombie"], "runTime": 100000)"));
    frames(1);
    auto& spawner = *first<Level1>();
    struct TemplateCase {
        int counter;
        const char* used;
        bool warned;
    };
    // The template counter starts at 1, so 1 is "Brute" and 2 is "Zombie". Below the range the
    // first template is used, above it the last, each with a warning.
    for (const TemplateCase c : {TemplateCase{1, "Brute", false}, TemplateCase{2, "Zombie", false},
                                 TemplateCase{0, "Brute", true}, TemplateCase{-3, "Brute", true},
                                 TemplateCase{7, "Zombie", true}}) {
        SCOPED_TRACE(c.counter);
        // The warning is detected as growth of the log, so the size must be taken before the call.
        const auto lines = engine().log().lines().size();
        Level1::totalEnimiesLenght = c.counter;
        EXPECT_EQ(spawner.spawnTemplate()->name, c.used);
        EXPECT_EQ(engine().log().lines().size() > lines, c.warned);
    }
    struct PointCase {
        int budget;
        const char* used;
        bool warned;
    };
    // The budget is used as an index from 0, so 5 is the last point. Unlike the templates, a value
    // too high falls back to the first point as well.
    for (const PointCase c : {PointCase{5, "P5", false}, PointCase{0, "P0", false},
                              PointCase{-1, "P0", true}, PointCase{6, "P0", true}}) {
        SCOPED_TRACE(c.budget);
        const auto lines = engine().log().lines().size();
        Level1::SpawnCount = c.budget;
        EXPECT_EQ(spawner.spawnPoint()->name(), c.used);
        EXPECT_EQ(engine().log().lines().size() > lines, c.warned);
    }
}

TEST_F(Spawner, KeyNPastTheLastTemplateLeavesAPlayableLevel) {
    const std::string scene = R"({"objects": [
      {"name": "Level", "components": [{"type": "InGamelevleGreen"},
        {"type": "Level1", "enemies": ["Brute", "Zombie"], "points": ["P"]}]},
      {"name": "P", "position": [0, 0, 50]}]})";
    loadInline(scene);
    frames(1);
    for (int i = 0; i < 4; ++i) {
        // Even passes press the key and odd ones release it. Four frames therefore make two
        // separate presses, each taking the counter down by one.
        engine().input().setKey(KeyCode::N, i % 2 == 0);
        frames(1);
    }
    ASSERT_EQ(Level1::totalEnimiesLenght, 0) << "2, then 1, then \"LenghtEnimes\" (0)";
    // Long enough for the first enemy, due about 5 s after the load, but not for a second. The
    // counter of 0 falls back to the first template, so that enemy is a "Brute".
    seconds(6.0);
    ASSERT_EQ(spawnedAt().size(), 1u);
    EXPECT_EQ(engine().scenes().activeScene()->roots().back()->name(), "Brute");
}

TEST_F(Spawner, ASpareSpawnerSpawnsOnePerFrameWhileItsBudgetLasts) {
    // The pasted text closes the Level1 object and opens a SpawnerList next to it; the scene's own
    // closing brace ends the second one.
    loadInline(spawnerScene(R"("enemies": ["Zombie"], "runTime": 100000},
        {"type": "SpawnerList", "spawns": ["Points/P0", "Points/P3"], "Bone": "Zombie")"));
    frames(5);
    EXPECT_TRUE(spawnedAt().empty()) << "nothing sets the budget";
    game::SpawnerList::amountThings = 3;
    frames(1);
    EXPECT_EQ(spawnedAt().size(), 1u);
    // More frames than the budget has left, so the total must stop at 3.
    frames(5);
    const auto xs = spawnedAt();
    ASSERT_EQ(xs.size(), 3u);
    // Either point is accepted for each enemy, so the test does not depend on the order of the
    // choices.
    for (float x : xs)
        EXPECT_TRUE(x == 0.0f || x == 3.0f);
    EXPECT_EQ(game::SpawnerList::amountThings, 0);
}

}  // namespace
}  // namespace pounce::testing
