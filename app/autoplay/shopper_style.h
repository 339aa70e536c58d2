#pragma once
// How a player spends its coins, where players differ: drawn once from the run's seed.
#include <string>

#include "driver_settings.h"

namespace pounce::app::road {

struct ShopperStyle {
    Shopping shopping = Shopping::Greedy;
    // The weapon (the hero's name for it) that a greedy player wants first: once it has seen
    // it on sale it buys nothing else until it carries it. Empty: no favourite.
    std::string favourite;
    // Coins a greedy player keeps back: it buys only what leaves it this many.
    int reserve = 0;
    // It goes from a level to the shops only after every this many levels cleared.
    int tripEvery = 1;
};

}  // namespace pounce::app::road
