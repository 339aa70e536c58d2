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
    const char* where = nullptr;  // the shop, as the narration names it
};

// What the player is short of after a look round a shop: the weapon it wants next and the
// balance it needs to buy it (its price and the coins it keeps back).
struct Want {
    Offer offer;
    int balance = 0;
    bool here = false;  // on sale in the shop just looked round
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
    bool savingSaid = false;     // a saver has said once what it saves for
    bool reserveSaid = false;    // a greedy player has said once what it keeps back
    std::optional<Want> wanted;  // set at the end of the look
};

}  // namespace pounce::app::road
