#pragma once
// What the driver knows of a weapon shop, and what one look round it found.
#include <optional>
#include <string>
#include <vector>

namespace pounce::app::road {

// Nothing before the first look, then the cheapest price still on sale there (none: nothing
// left to buy).
struct ShopVisit {
    const char* entry;  // the game menu's button to it
    const char* where;  // as the narration names it
    bool looked = false;
    std::optional<int> cheapest;
};

struct ShopLook {
    std::vector<std::string> bought;
    std::optional<int> cheapestLeft;
    std::string cheapestName;
};

}  // namespace pounce::app::road
