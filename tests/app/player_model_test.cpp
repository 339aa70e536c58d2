// The player the driver plays as, drawn from the seed: players of one skill differ in how they
// fight, spend and linger, and the skills lie apart.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "autoplay/player_model.h"
#include "engine/engine.h"

namespace pounce::app::road {
namespace {

std::vector<PlayerModel> playersOf(Skill skill, Shopping shopping, int seeds) {
    std::vector<PlayerModel> players;
    for (int seed = 1; seed <= seeds; ++seed) {
        Engine engine;
        engine.random().reseed(static_cast<std::uint64_t>(seed));
        DriverSettings settings;
        settings.skill = skill;
        settings.shopping = shopping;
        players.emplace_back(settings);
    }
    return players;
}

template <typename F>
double median(const std::vector<PlayerModel>& players, F trait) {
    std::vector<double> v;
    for (const PlayerModel& p : players)
        v.push_back(trait(p));
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Within each skill the seeds give players who want different weapons first, keep different
// coins back and shop after different numbers of levels; the middle novice aims worse, reacts
// later, lets its attention slip more and walks closer to the enemy with a gun than the middle
// casual player, and the casual player than the expert.
TEST(PlayerModel, SeedsSpreadPlayersWithinASkillAndTheSkillsLieApart) {
    constexpr int kSeeds = 60;
    const Skill skills[] = {Skill::Novice, Skill::Casual, Skill::Expert};
    double aim[3], reaction[3], lapses[3], distance[3];
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto players = playersOf(skills[i], Shopping::Greedy, kSeeds);
        std::set<std::string> favourites;
        std::set<int> reserves, trips;
        for (const PlayerModel& p : players) {
            favourites.insert(p.shopper().favourite);
            reserves.insert(p.shopper().reserve);
            trips.insert(p.shopper().tripEvery);
            EXPECT_EQ(p.shopper().reserve % 10, 0);
        }
        EXPECT_GE(favourites.size(), 5u) << "none, and several weapons";
        EXPECT_TRUE(favourites.count("")) << "some players have no favourite";
        EXPECT_GE(reserves.size(), 5u);
        // An expert shops after every level; others may let a level or two go by.
        EXPECT_EQ(trips.size(), skills[i] == Skill::Expert ? 1u : 2u + (i == 0));
        aim[i] = median(players, [](const PlayerModel& p) { return p.style().aimError; });
        reaction[i] = median(players, [](const PlayerModel& p) { return p.style().reaction; });
        lapses[i] = median(players, [](const PlayerModel& p) { return p.style().lapseChance; });
        distance[i] = median(players, [](const PlayerModel& p) { return p.style().gunDistance; });
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_GT(aim[i], aim[i + 1]);
        EXPECT_GT(reaction[i], reaction[i + 1]);
        EXPECT_GE(lapses[i], lapses[i + 1]);
        EXPECT_LT(distance[i], distance[i + 1]);
    }
    EXPECT_EQ(lapses[2], 0.0) << "an expert's attention never slips";
}

// A saver keeps nothing back: it saves for one weapon, and every coin goes to it.
TEST(PlayerModel, ASaverKeepsNothingBack) {
    for (const PlayerModel& p : playersOf(Skill::Casual, Shopping::Saver, 20))
        EXPECT_EQ(p.shopper().reserve, 0);
}

}  // namespace
}  // namespace pounce::app::road
