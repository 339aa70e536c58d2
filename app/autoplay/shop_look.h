#pragma once
// What the driver knows of a weapon shop, and what one look round it found.
#include <optional>
#include <string>
#include <vector>

namespace pounce::app::road {

// A weapon seen on sale that the balance did not reach.
struct Offer {
    std::string weapon;  // the hero's weapon it is
    int price = 0;
};

// Nothing before the first look, then what was left on sale there. A weapon left there and
// bought in another shop since is no longer worth a visit.
struct ShopVisit {
    const char* entry;  // the game menu's button to it
    const char* where;  // as the narration names it
    bool looked = false;
    std::vector<Offer> left;
};

struct ShopLook {
    std::vector<std::string> bought;
    std::vector<Offer> left;
    std::optional<int> cheapestLeft;
    std::string cheapestName;
    bool savingSaid = false;  // a saver has said once what it saves for
};

}  // namespace pounce::app::road
