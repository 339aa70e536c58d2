// The sweep's plan: what the options read as, the groups of a grid, and slices that cover every
// run exactly once.
#include <gtest/gtest.h>

#include "sweep/plan.h"

namespace pounce::app::sweep {
namespace {

TEST(SweepPlan, OptionsReadAsTheyAreWrittenOrSayWhy) {
    Spec spec;
    std::string error;
    EXPECT_TRUE(parseSeeds("5..24", spec, error));
    EXPECT_EQ(spec.firstSeed, 5u);
    EXPECT_EQ(spec.seedCount(), 20u);
    EXPECT_TRUE(parseSeeds("7", spec, error));
    EXPECT_EQ(spec.seedCount(), 1u);
    for (const char* bad : {"", "1..", "..3", "a..b", "3..1", "-1..2", "1..2..3", "0..100000000"}) {
        EXPECT_FALSE(parseSeeds(bad, spec, error)) << bad;
        EXPECT_NE(error.find("--seeds"), std::string::npos) << bad;
    }

    // Values split at commas outside lists, records and quotes.
    auto axis = parseAxis(R"(Dry.@Level1.enemies=["Brute","Zombie"],[],"a, \"b\"",7)", error);
    ASSERT_TRUE(axis) << error;
    EXPECT_EQ(axis->target, "Dry.@Level1.enemies");
    EXPECT_EQ(axis->values,
              (std::vector<std::string>{R"(["Brute","Zombie"])", "[]", R"("a, \"b\"")", "7"}));
    EXPECT_FALSE(parseAxis("weaponPannel.NeedScore[4]", error));
    EXPECT_FALSE(parseAxis("weaponPannel.NeedScore[4]=1,2,1", error));
    EXPECT_NE(error.find("given twice"), std::string::npos);

    auto shard = parseShard("3/8", error);
    ASSERT_TRUE(shard);
    EXPECT_EQ(shard->index, 3);
    EXPECT_EQ(shard->count, 8);
    for (const char* bad : {"0/2", "3/2", "1/0", "1", "a/b", "1/2/3"})
        EXPECT_FALSE(parseShard(bad, error)) << bad;
}

TEST(SweepPlan, AGridIsEveryCombinationAndEachPlaysEverySeed) {
    Spec spec;
    spec.firstSeed = 10;
    spec.lastSeed = 12;
    spec.axes = {{"a.x", {"1", "2"}}, {"b.y", {"p", "q", "r"}}};
    const auto groups = groupsOf(spec);
    ASSERT_EQ(groups.size(), 6u);
    EXPECT_EQ(groups[0].label, "a.x=1; b.y=p");
    EXPECT_EQ(groups[1].label, "a.x=1; b.y=q");
    EXPECT_EQ(groups[5].sets, (std::vector<std::string>{"a.x=2", "b.y=r"}));
    EXPECT_EQ(runCount(spec), 18u);
    EXPECT_EQ(runAt(spec, 0), (PlannedRun{0, 10}));
    EXPECT_EQ(runAt(spec, 4), (PlannedRun{1, 11}));
    EXPECT_EQ(runAt(spec, 17), (PlannedRun{5, 12}));
    EXPECT_EQ(groupsOf(Spec{}).front().label, "base");
}

TEST(SweepPlan, SlicesCoverEveryRunOnceInBlocksOfAlmostEqualSize) {
    for (const auto& [runs, count] : {std::pair{200, 8}, {20, 3}, {5, 7}, {1, 1}, {1000, 15}}) {
        std::size_t next = 0, smallest = SIZE_MAX, largest = 0;
        for (int k = 1; k <= count; ++k) {
            const Shard s{k, count};
            EXPECT_EQ(s.begin(runs), next) << runs << " in " << count;
            next = s.end(runs);
            smallest = std::min(smallest, s.end(runs) - s.begin(runs));
            largest = std::max(largest, s.end(runs) - s.begin(runs));
        }
        EXPECT_EQ(next, static_cast<std::size_t>(runs));
        EXPECT_LE(largest - smallest, 1u) << runs << " in " << count;
    }
}

TEST(SweepPlan, AFolderKeepsTheSweepItHolds) {
    Spec spec;
    spec.firstSeed = 3;
    spec.lastSeed = 9;
    spec.levels = 4;
    spec.frameTime = 0.02;
    spec.contentDir = "/content";
    spec.contentFingerprint = "00ff";
    spec.axes = {{"a.x", {"1", "[2, 3]"}}};
    std::string error;
    const auto back = specFromJson(specJson(spec), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(specJson(*back), specJson(spec));
    EXPECT_FALSE(specFromJson({{"seeds", {9, 3}}}, error));
}

}  // namespace
}  // namespace pounce::app::sweep
