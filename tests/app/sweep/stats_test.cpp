// From a run's summary to its record, and from records to the tables of summary.csv.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "sweep/record.h"
#include "sweep/stats.h"

namespace pounce::app::sweep {
namespace {

using nlohmann::json;

// A summary as `pounce play --summary` writes it: level 2 lost once, then cleared.
json summary(int coinsAfterTwo, bool boughtM4) {
    // The explicit json::array keeps the outer list an array; its one element is a list of key and
    // value pairs, which the library turns into an object.
    json purchases = json::array({{{"item", "MP5"},
                                   {"scene", "weaponPannel"},
                                   {"price", 120},
                                   {"levels_cleared_before", 1}}});
    // The kitten shop's money is not the balance: not a weapon bought with coins.
    purchases.push_back({{"item", "kitten Smokey"},
                         {"scene", "selection"},
                         {"currency", "kitten money"},
                         {"price", 4200},
                         {"levels_cleared_before", 0}});
    // Buying the M4 does not lower coins_at_end: the caller gives the balance after level 2 apart
    // from the purchase, so a test can set either without the other.
    if (boughtM4)
        purchases.push_back({{"item", "M4"},
                             {"scene", "weaponPannel"},
                             {"price", 300},
                             {"levels_cleared_before", 2}});
    // Two levels take three attempts here, since level 2 has an entry for the loss and one for the
    // win. The odd 30.00004 seconds lies below the precision a record keeps, so the rounding shows
    // when the attempts are summed.
    return {{"levels_cleared", 2},
            {"game_overs", 1},
            {"kills", 20},
            {"coins", coinsAfterTwo},
            {"ads_shown", 4},
            {"purchases", purchases},
            {"levels",
             {{{"level", 1},
               {"result", "cleared"},
               {"kills", 6},
               {"coins_at_end", 180},
               {"game_seconds", 21.25}},
              {{"level", 2},
               {"result", "game over"},
               {"kills", 3},
               {"coins_at_end", 150},
               {"game_seconds", 10.5}},
              {{"level", 2},
               {"result", "cleared"},
               {"kills", 7},
               {"coins_at_end", coinsAfterTwo},
               {"game_seconds", 30.00004}}}}};
}

// Group, label, seed and exit code are not in a summary, so they are set here and readSummary
// fills in the rest. The check is an EXPECT because an ASSERT cannot be used in a function that
// returns a value.
RunRecord played(int group, const std::string& label, std::uint64_t seed, const json& s) {
    RunRecord r;
    r.group = group;
    r.groupLabel = label;
    r.seed = seed;
    r.exit = 0;
    const auto read = readSummary(s, r);
    EXPECT_TRUE(read) << read.error();
    return r;
}

TEST(SweepRecords, ALevelIsAllItsAttemptsAndARecordReadsBackAsWritten) {
    RunRecord r = played(0, "base", 7, summary(360, true));
    ASSERT_EQ(r.levels.size(), 2u);
    EXPECT_TRUE(r.levels[1].cleared);
    // The two attempts at level 2 are added up: one game over, 3 + 7 = 10 kills and 10.5 +
    // 30.00004 = 40.50004 seconds, kept as 40.5. The coins are not summed: the last attempt's 360
    // stands, not the lost one's 150.
    EXPECT_EQ(r.levels[1].gameOvers, 1);
    EXPECT_EQ(r.levels[1].kills, 10);
    EXPECT_EQ(r.levels[1].coinsAtEnd, 360);
    EXPECT_DOUBLE_EQ(r.levels[1].gameSeconds, 40.5);  // to the summary's 0.1 ms
    ASSERT_EQ(r.purchases.size(), 3u);
    // Purchases keep the summary's order, and one in another currency stays in the record; it is
    // the statistics that leave it out of the weapons.
    EXPECT_EQ(r.purchases[1].currency, "kitten money");
    EXPECT_EQ(r.purchases[2].afterLevel, 2);

    // The summary has no wall time, so it is set by hand to take part in the round trip. Going
    // through dump and parse tests the text form a record has in its file, not just the JSON
    // object in memory.
    r.wallSeconds = 0.4321;
    const auto back = recordFromJson(json::parse(recordJson(r).dump()));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(recordJson(*back), recordJson(r));

    // A crashed run has no summary, so readSummary is never used for it: the record holds just the
    // signal and the reason. Its exit code was never assigned and must still test false when read
    // back.
    RunRecord failed;
    failed.seed = 8;
    failed.signal = 11;
    failed.failed = true;
    failed.reason = "crashed: signal 11 (Segmentation fault)";
    const auto crash = recordFromJson(recordJson(failed));
    ASSERT_TRUE(crash) << crash.error();
    EXPECT_FALSE(crash->exit);
    EXPECT_EQ(crash->signal, 11);
    EXPECT_EQ(crash->reason, failed.reason);
    // An empty object lacks the figures a summary needs, so it is an error and not a run with
    // zeros.
    EXPECT_FALSE(readSummary(json::object(), failed));

    // The videos the driver watched, where its summary tells them; a record of a run whose
    // summary has none writes none (as records always were).
    EXPECT_FALSE(recordJson(r).contains("videos"));
    json withVideos = summary(360, true);
    withVideos["videos"] = {
        {{"scene", "weaponPannel"}, {"paid", 1500}, {"levels_cleared_before", 0}},
        {{"scene", "Purchase panels"}, {"paid", 500}, {"levels_cleared_before", 1}}};
    RunRecord v = played(0, "videos=when-short", 7, withVideos);
    // The summary's names change on the way in: scene becomes shop, and levels_cleared_before
    // becomes afterLevel.
    ASSERT_EQ(v.videos.size(), 2u);
    EXPECT_EQ(v.videos[1].shop, "Purchase panels");
    EXPECT_EQ(v.videos[1].afterLevel, 1);
    const auto vBack = recordFromJson(json::parse(recordJson(v).dump()));
    ASSERT_TRUE(vBack) << vBack.error();
    EXPECT_EQ(recordJson(*vBack), recordJson(v));
    EXPECT_EQ(recordJson(v)["videos"][0]["paid"], 1500);
}

TEST(SweepRecords, ALineCutShortIsLeftOut) {
    const std::string path = ::testing::TempDir() + "sweep_records_cut.jsonl";
    RunRecord r = played(0, "base", 1, summary(360, false));
    {
        std::ofstream f(path, std::ios::trunc);
        // The second line is the first 40 characters of a good record with no newline, as a write
        // stopped midway leaves it. It must be counted as unreadable without costing the whole
        // line before it.
        f << recordJson(r).dump() << "\n" << recordJson(r).dump().substr(0, 40);
    }
    int unreadable = 0;
    const auto records = readRecords(path, unreadable);
    EXPECT_EQ(records.size(), 1u);
    EXPECT_EQ(unreadable, 1);
}

// The rank is p * (n - 1) in the sorted values, counted from 0, with a straight line between
// neighbours. For 4, 1, 3, 2 at 0.5 the rank is 1.5, halfway between 2 and 3; for 10, 20 at 0.9 it
// is 10 + 0.9 * 10 = 19. No values give 0.
TEST(SweepStats, PercentilesLieBetweenTheNearestRanks) {
    EXPECT_DOUBLE_EQ(percentile({}, 0.5), 0);
    EXPECT_DOUBLE_EQ(percentile({5}, 0.9), 5);
    EXPECT_DOUBLE_EQ(percentile({4, 1, 3, 2}, 0.5), 2.5);
    EXPECT_DOUBLE_EQ(percentile({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 0.1), 2);
    EXPECT_DOUBLE_EQ(percentile({10, 20}, 0.9), 19);
}

TEST(SweepStats, LevelsAndWeaponsPerGroup) {
    Plan plan;
    plan.firstSeed = 1;
    plan.lastSeed = 3;
    plan.levels = 2;
    // A group's number is the place of its value on the axis, and its label is the axis and value
    // joined by "="; the records below must carry both as the plan would give them.
    plan.axes = {{"weaponPannel.NeedScore[2]", {"300", "1,000"}}};
    const std::string cheap = "weaponPannel.NeedScore[2]=300";
    std::vector<RunRecord> records = {
        played(0, cheap, 1, summary(360, true)), played(0, cheap, 2, summary(240, false)),
        played(1, "weaponPannel.NeedScore[2]=1,000", 1, summary(300, false))};
    // The crash counts among the group's 3 runs and as its 1 failure, but not among the 2 played,
    // so it adds nothing to the level figures.
    RunRecord crashed;
    crashed.group = 0;
    crashed.groupLabel = cheap;
    crashed.seed = 3;
    crashed.failed = true;
    records.push_back(crashed);
    // Its group number is valid and only the label is wrong, so the label must be compared too;
    // otherwise the group would have 4 runs.
    RunRecord stranger = records[0];  // of another sweep: left out
    stranger.groupLabel = "base";
    records.push_back(stranger);

    const auto stats = computeStats(plan, records);
    ASSERT_EQ(stats.size(), 2u);
    const GroupStats& g = stats[0];
    EXPECT_EQ(g.runs, 3);
    EXPECT_EQ(g.played, 2);
    EXPECT_EQ(g.failed, 1);
    ASSERT_EQ(g.levels.size(), 2u);
    EXPECT_EQ(g.levels[1].runs, 2);
    // The two runs ended level 2 with 240 and 360 coins: the median is 300 and p10 is 240 + 0.1 *
    // 120 = 252. Both lost the level once, hence a rate of 1.0.
    EXPECT_DOUBLE_EQ(g.levels[1].coins.median, 300);
    EXPECT_DOUBLE_EQ(g.levels[1].coins.p10, 252);
    EXPECT_DOUBLE_EQ(g.levels[1].gameOverRate, 1.0);
    // The M4 at 300: the first run had 360 after level 2 and bought it; the second never had
    // 300 and did not.
    ASSERT_EQ(g.weapons.size(), 2u);
    // One run's purchase is enough to list a weapon for the group, and its price is then held
    // against the other runs' coins too. The kitten, bought in both runs, gets no row.
    const WeaponRow& m4 = g.weapons[1];
    EXPECT_EQ(m4.item, "M4");
    EXPECT_EQ(m4.price, 300);
    EXPECT_EQ(m4.affordableRuns, 1);
    EXPECT_DOUBLE_EQ(m4.affordableAfter.median, 2);
    EXPECT_EQ(m4.boughtRuns, 1);
    const WeaponRow& mp5 = g.weapons[0];
    // Both runs had 180 coins after level 1, enough for the MP5 at 120.
    EXPECT_EQ(mp5.affordableRuns, 2);
    EXPECT_DOUBLE_EQ(mp5.affordableAfter.median, 1);
    EXPECT_EQ(stats[1].weapons.size(), 1u);  // its run bought the MP5 only

    std::ostringstream csv;
    writeSummaryCsv(stats, csv);
    const std::string text = csv.str();
    // The last figure is p90: 240 + 0.9 * 120 = 348.
    EXPECT_NE(text.find("weaponPannel.NeedScore[2]=300,2,2,2,252.0,300.0,348.0,"),
              std::string::npos)
        << text;
    // A label with a comma is quoted.
    EXPECT_NE(text.find("\"weaponPannel.NeedScore[2]=1,000\",1,1,1,180.0,180.0,180.0,"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n\ngroup,shop,weapon,price,"), std::string::npos);
    // After the price come the 2 played runs, the 1 that could afford it, the level percentiles
    // (all 2.0 with a single run) and the 1 that bought it.
    EXPECT_NE(text.find("weaponPannel.NeedScore[2]=300,weaponPannel,M4,300,2,1,2.0,2.0,2.0,1,"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("videos"), std::string::npos) << text;  // no driver axis, no video table
}

// Videos count toward the level the driver was on its way to: those watched after level 1
// toward level 2. Runs that watched none count with none.
TEST(SweepStats, VideosPerGroupAndLevelWhenTheDriverIsAnAxis) {
    Plan plan;
    plan.firstSeed = 1;
    plan.lastSeed = 2;
    plan.levels = 2;
    // The third member marks the axis as a driver setting, not a value set in the content.
    plan.axes = {{"videos", {"never", "when-short"}, true}};
    json watched = summary(360, true);
    watched["videos"] = {
        {{"scene", "weaponPannel"}, {"paid", 1500}, {"levels_cleared_before", 0}},
        {{"scene", "Purchase panels"}, {"paid", 500}, {"levels_cleared_before", 1}},
        {{"scene", "Purchase panels"}, {"paid", 10}, {"levels_cleared_before", 1}}};
    json none = summary(240, false);
    // An empty list here and no list at all in the "never" runs must both count as no videos.
    none["videos"] = json::array();
    const std::vector<RunRecord> records = {played(0, "videos=never", 1, summary(360, true)),
                                            played(0, "videos=never", 2, summary(240, false)),
                                            played(1, "videos=when-short", 1, watched),
                                            played(1, "videos=when-short", 2, none)};
    const auto stats = computeStats(plan, records);
    ASSERT_EQ(stats.size(), 2u);
    ASSERT_EQ(stats[1].videos.size(), 2u);
    const VideoRow& second = stats[1].videos[1];
    EXPECT_EQ(second.level, 2);
    EXPECT_EQ(second.runs, 2);
    // Only one run watched on the way to level 2, but it watched twice, for 500 + 10 = 510 coins.
    EXPECT_EQ(second.runsWatching, 1);
    EXPECT_EQ(second.videos, 2);
    EXPECT_DOUBLE_EQ(second.coins.p90, 459);  // 0 and 510 coins from videos
    // A group that watched nothing still has its rows, filled with zeros.
    EXPECT_EQ(stats[0].videos[0].videos, 0);

    std::ostringstream csv;
    // The video table is written only when asked for by this third argument.
    writeSummaryCsv(stats, csv, true);
    const std::string text = csv.str();
    EXPECT_NE(text.find("\n\ngroup,level,runs,runs_watching,videos,videos_per_run,"),
              std::string::npos)
        << text;
    // Level 1 has one video over two runs, so 0.50 a run. The runs got 0 and 1500 coins, which
    // gives 150, 750 and 1350.
    EXPECT_NE(text.find("\nvideos=when-short,1,2,1,1,0.50,150.0,750.0,1350.0\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\nvideos=never,2,2,0,0,0.00,0.0,0.0,0.0\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace pounce::app::sweep
