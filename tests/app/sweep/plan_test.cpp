// The sweep's plan: what the options read as, the groups of a grid, and slices that cover every
// run exactly once.
#include <gtest/gtest.h>

#include "sweep/plan.h"

namespace pounce::app::sweep {
namespace {

// The one plan is parsed into repeatedly: reading "7" after "5..24" must replace both ends of the
// range, or the count would not drop to 1.
TEST(SweepPlan, OptionsReadAsTheyAreWrittenOrSayWhy) {
    Plan plan;
    EXPECT_TRUE(parseSeeds("5..24", plan));
    EXPECT_EQ(plan.firstSeed, 5u);
    // Both ends belong to the range: 24 - 5 + 1 = 20.
    EXPECT_EQ(plan.seedCount(), 20u);
    EXPECT_TRUE(parseSeeds("7", plan));
    EXPECT_EQ(plan.seedCount(), 1u);
    // The last of these is well formed but asks for 100000001 seeds, so the size of a range is
    // limited as well as its form.
    for (const char* bad : {"", "1..", "..3", "a..b", "3..1", "-1..2", "1..2..3", "0..100000000"}) {
        const auto seeds = parseSeeds(bad, plan);
        ASSERT_FALSE(seeds) << bad;
        EXPECT_NE(seeds.error().find("--seeds"), std::string::npos) << bad;
    }

    // Values split at commas outside lists, records and quotes.
    auto axis = parseAxis(R"(Dry.@Level1.enemies=["Brute","Zombie"],[],"a, \"b\"",7)");
    ASSERT_TRUE(axis) << axis.error();
    EXPECT_EQ(axis->target, "Dry.@Level1.enemies");
    // Four values come out, kept as written with their brackets and quotes. The commas inside the
    // list and inside the quoted text do not split, and an escaped quote does not end the text.
    EXPECT_EQ(axis->values,
              (std::vector<std::string>{R"(["Brute","Zombie"])", "[]", R"("a, \"b\"")", "7"}));
    // Without "=" there are no values to vary.
    EXPECT_FALSE(parseAxis("weaponPannel.NeedScore[4]"));
    // A repeated value would make two groups of the same label and the same runs.
    const auto twice = parseAxis("weaponPannel.NeedScore[4]=1,2,1");
    ASSERT_FALSE(twice);
    EXPECT_NE(twice.error().find("given twice"), std::string::npos);

    auto shard = parseShard("3/8");
    ASSERT_TRUE(shard);
    EXPECT_EQ(shard->index, 3);
    EXPECT_EQ(shard->count, 8);
    // Slices count from 1, so both "0/2" and "3/2" lie outside, and there must be at least one.
    for (const char* bad : {"0/2", "3/2", "1/0", "1", "a/b", "1/2/3"})
        EXPECT_FALSE(parseShard(bad)) << bad;
}

TEST(SweepPlan, AGridIsEveryCombinationAndEachPlaysEverySeed) {
    Plan plan;
    plan.firstSeed = 10;
    plan.lastSeed = 12;
    // The last axis changes fastest: with 2 and 3 values, group 1 is the second value of b.y with
    // the first of a.x, and group 5 the last of both.
    plan.axes = {{"a.x", {"1", "2"}}, {"b.y", {"p", "q", "r"}}};
    const auto groups = groupsOf(plan);
    ASSERT_EQ(groups.size(), 6u);
    EXPECT_EQ(groups[0].label, "a.x=1; b.y=p");
    EXPECT_EQ(groups[1].label, "a.x=1; b.y=q");
    EXPECT_EQ(groups[5].sets, (std::vector<std::string>{"a.x=2", "b.y=r"}));
    EXPECT_EQ(runCount(plan), 18u);
    // Runs go group by group, through the seeds within each. With 3 seeds from 10 on, run 4 is
    // group 4 / 3 = 1 and seed 10 + 4 % 3 = 11.
    EXPECT_EQ(runAt(plan, 0), (PlannedRun{0, 10}));
    EXPECT_EQ(runAt(plan, 4), (PlannedRun{1, 11}));
    EXPECT_EQ(runAt(plan, 17), (PlannedRun{5, 12}));
    // No axes still make one group, so a plain sweep has something to play.
    EXPECT_EQ(groupsOf(Plan{}).front().label, "base");

    // A driver axis varies the driver's play options, not the content.
    plan.axes = {{"a.x", {"1", "2"}}, {"videos", {"never", "when-short"}, true}};
    const auto withDriver = groupsOf(plan);
    ASSERT_EQ(withDriver.size(), 4u);
    // The label names both kinds of axis, while `sets` and `driver` keep them apart.
    EXPECT_EQ(withDriver[1].label, "a.x=1; videos=when-short");
    EXPECT_EQ(withDriver[1].sets, (std::vector<std::string>{"a.x=1"}));
    EXPECT_EQ(withDriver[1].driver,
              (std::vector<std::pair<std::string, std::string>>{{"videos", "when-short"}}));
}

TEST(SweepPlan, SlicesCoverEveryRunOnceInBlocksOfAlmostEqualSize) {
    // 20 runs in 3 slices make sizes of 6 and 7; 5 runs in 7 leave some slices empty, which is
    // allowed.
    for (const auto& [runs, count] : {std::pair{200, 8}, {20, 3}, {5, 7}, {1, 1}, {1000, 15}}) {
        std::size_t next = 0, smallest = SIZE_MAX, largest = 0;
        for (int k = 1; k <= count; ++k) {
            const Shard s{k, count};
            // Each slice has to begin where the one before ended. With the first at 0 and the last
            // ending at `runs`, no run is left out or played twice.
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
    Plan plan;
    plan.firstSeed = 3;
    plan.lastSeed = 9;
    plan.levels = 4;
    plan.frameTime = 0.02;
    plan.contentDir = "/content";
    plan.contentFingerprint = "00ff";
    plan.axes = {{"a.x", {"1", "[2, 3]"}}};
    std::string error;
    const auto back = planFromJson(planJson(plan), error);
    ASSERT_TRUE(back) << error;
    // The descriptions are compared and not the plans, so a field that planJson leaves out would
    // go unnoticed here.
    EXPECT_EQ(planJson(*back), planJson(plan));
    EXPECT_FALSE(planFromJson({{"seeds", {9, 3}}}, error));
    // The JSON library opens its messages with a tag such as [json.exception.out_of_range.403],
    // which must be cut off before the text reaches a user.
    EXPECT_EQ(error, "not a sweep's description: key 'levels' not found");  // no parser's tag
    // Without a driver axis the description is what it always was: older folders still match.
    EXPECT_FALSE(planJson(plan).contains("driver"));

    plan.axes.push_back({"videos", {"never", "always"}, true});
    const auto driven = planFromJson(planJson(plan), error);
    ASSERT_TRUE(driven) << error;
    EXPECT_EQ(planJson(*driven), planJson(plan));
    ASSERT_EQ(driven->axes.size(), 2u);
    EXPECT_TRUE(driven->axes[1].driver);
    // `back` was read before the driver axis was added, so it still stands for the older sweep,
    // and the two must not pass for the same.
    EXPECT_NE(planJson(plan), planJson(*back));
    nlohmann::json bad = planJson(plan);
    // Driver axes have a list of their own, so "videos" is entry 0 there though it is the plan's
    // second axis.
    bad["driver"][0]["values"][1] = "sometimes";
    EXPECT_FALSE(planFromJson(bad, error));
    EXPECT_NE(error.find("\"sometimes\" is not one of never, when-short, always"),
              std::string::npos)
        << error;
}

}  // namespace
}  // namespace pounce::app::sweep
