#pragma once
// The three weapon shops: the weapon screen on the way to a level, the purchase panels and the
// weapon selector off the game menu. The driver looks round each, buys what the balance allows
// and remembers the cheapest thing left, so it comes back when the coins reach it.
#include <map>
#include <optional>
#include <string>

#include "driver_settings.h"
#include "kitten_screen.h"
#include "shop_look.h"
#include "shopper_style.h"
#include "toolkit.h"
#include "videos.h"

namespace pounce::app::road {

class Shops {
  public:
    Shops(Toolkit& t, CoinVideos& videos, KittenScreen& kittens, const ShopperStyle& shopper)
        : t_(t),
          videos_(videos),
          kittens_(kittens),
          shopper_(shopper),
          shopping_(shopper.shopping) {}

    void weaponScreen();
    void purchasePanels();
    void weaponSelector();

    // A shop looked round before has something on sale that the balance now buys.
    const ShopVisit* worthAVisit() const;
    // Goes into the first shop off the game menu the balance may buy something in: one never
    // looked at while there are coins, or one whose cheapest price left the balance now
    // reaches. False when there is none.
    bool visitAShop();

  private:
    bool shopWeapons();
    bool browseWeapons(ShopLook& look);
    bool browsePanels(ShopLook& look);
    bool browseSelector(ShopLook& look);
    bool offer(const ShopVisit& shop, ShopLook& look, const std::string& label, int price,
               const std::string& buyButton);
    void endLook(ShopVisit& shop, ShopLook& look);
    // What a shop still has that the player would go back for, at the balance it needs for
    // it: the cheapest weapon the hero does not carry, or the weapon it saves for or wants
    // first.
    std::optional<int> wantedBalance(const ShopVisit& shop) const;
    // The saver's goal: the dearest weapon seen in any shop that the hero does not carry.
    std::optional<Offer> savingFor() const;
    // The weapon the player buys before any other: a saver's goal, or a greedy player's
    // favourite once seen on sale and while the hero does not carry it.
    std::optional<Offer> goal() const;
    // The balance a purchase at `price` needs: the price and the coins kept back.
    int needed(int price) const { return price + shopper_.reserve; }

    Toolkit& t_;
    CoinVideos& videos_;
    KittenScreen& kittens_;
    const ShopperStyle shopper_;
    const Shopping shopping_;
    std::map<std::string, Offer> seen_;  // every weapon seen on sale, at its lowest price
    ShopVisit weapons_{nullptr, "the weapon screen", false, {}};
    ShopVisit panels_{"Canvas/GameMenu/Armory", "the purchase panels", false, {}};
    ShopVisit selector_{"Canvas/GameMenu/Arsenal", "the weapon selector", false, {}};
};

}  // namespace pounce::app::road
