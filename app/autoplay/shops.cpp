#include "shops.h"

#include <string>

#include <fmt/format.h>

#include "game/weapons/shop_weapons.h"
#include "narration.h"

namespace pounce::app::road {

namespace {

// The purchase panels' five slots in the order a person reads them, and the buy buttons that a
// slot may show (the AK's video button carries no price and is passed by).
const char* const kPanelSlots[] = {"AK", "M4", "Sniper", "Bow", "MP5"};
const char* const kPanelBuyButtons[] = {"AK", "M4", "Sniper", "MP5"};
// The weapon selector's view buttons and the buy buttons that a view may show.
const char* const kSelectorViews[] = {"ShotGun", "M4", "Sniper", "AK47", "M1911", "MP5"};
const char* const kSelectorBuyButtons[] = {"GetShotgun", "GetM4", "GetSniper"};
// The weapon screen's button to the kitten screen.
const char* const kKittensButton = "Canvas/BottomBar/Characters";

}  // namespace

void Shops::weaponScreen() {
    t_.glance();
    if (kittens_.takeBackFromKittens() && t_.shown("Canvas/BottomBar/Play")) {
        // The weapons were looked at on the way to the kitten screen moments ago.
        t_.say("back on the weapon screen with the kitten chosen");
        if (!t_.press("Canvas/BottomBar/Play")) return;
        t_.leaveScene();
        return;
    }
    t_.say(fmt::format("weapon screen, {}", count(t_.balance(), "coin", "coins")));
    if (shopping_ == Shopping::Never) {
        t_.say("a player who never buys weapons: straight on");
    } else if (!shopWeapons()) {
        return;
    }
    if (!kittens_.visited() && t_.shown(kKittensButton)) {
        t_.say("off to the kitten screen before playing");
        if (!t_.press(kKittensButton)) return;
        t_.leaveScene();
        return;
    }
    if (!t_.press("Canvas/BottomBar/Play")) return;
    t_.leaveScene();
}

// The weapon screen's catalogue looked round, videos watched when short; false when the road
// cannot go on.
bool Shops::shopWeapons() {
    if (!videos_.onEntry()) return false;
    t_.say("browsing the weapons with Next");
    ShopLook look;
    if (!browseWeapons(look)) return false;
    if (GameObject* dialog = t_.find("Canvas/NotEnough"); dialog && dialog->activeInHierarchy())
        if (!t_.press("Canvas/NotEnough/OK")) return false;
    endLook(weapons_, look);
    return videos_.whenShort(weapons_, look, [this](ShopLook& again) {
        t_.say("browsing the weapons again");
        if (!browseWeapons(again)) return false;
        endLook(weapons_, again);
        return true;
    });
}

// Once round the weapon screen's catalogue, buying each weapon on sale that the balance allows;
// false when the road cannot go on.
bool Shops::browseWeapons(ShopLook& look) {
    for (int step = 0; step < 9 && !t_.code(); ++step) {
        if (t_.shown("Canvas/WeaponPanel/Buy")) {
            const auto price = Toolkit::number(t_.labelText("Canvas/WeaponPanel/Buy/Price"));
            const std::size_t before = look.bought.size();
            if (price && !offer(weapons_, look, t_.labelText("Canvas/WeaponPanel/Title/Name"),
                                *price, "Canvas/WeaponPanel/Buy"))
                return false;
            if (look.bought.size() > before) t_.glance();
        }
        if (!t_.press("Canvas/WeaponPanel/Next", false)) return false;
        t_.glance();
    }
    return !t_.code();
}

// Opens the five-slot panel, goes through its slots buying what the balance allows, then back
// to the game menu.
void Shops::purchasePanels() {
    t_.glance();
    t_.say(fmt::format("purchase panels, {}", count(t_.balance(), "coin", "coins")));
    if (!videos_.onEntry()) return;
    ShopLook look;
    if (!browsePanels(look)) return;
    if (!videos_.whenShort(panels_, look, [this](ShopLook& again) { return browsePanels(again); }))
        return;
    if (!t_.press("Canvas/TopBar/Back")) return;
    t_.leaveScene();
}

// The five-slot panel opened, its slots gone through, and closed again.
bool Shops::browsePanels(ShopLook& look) {
    if (!t_.press("Canvas/Border/Choose")) return false;
    t_.glance();
    for (const char* slot : kPanelSlots) {
        if (!t_.press(std::string("Canvas/Main/Selection/Slots/") + slot, false)) return false;
        t_.engine().runFrames(1);  // the panel draws the stored slot on its next frame
        for (const char* buy : kPanelBuyButtons) {
            const std::string path = std::string("Canvas/Main/Selection/Buy/") + buy;
            if (!t_.shown(path)) continue;
            const auto price = Toolkit::lastNumber(t_.labelText(path + "/Label"));
            if (!price) continue;
            if (!offer(panels_, look, t_.labelText("Canvas/Main/Selection/Name"), *price, path))
                return false;
        }
    }
    endLook(panels_, look);
    if (!t_.press("Canvas/Main/Selection/Close")) return false;
    t_.glance();
    return true;
}

// Views each weapon, buys the ones for coins that the balance allows, then back to the game
// menu.
void Shops::weaponSelector() {
    t_.glance();
    t_.say(fmt::format("weapon selector, {}", count(t_.balance(), "coin", "coins")));
    if (!videos_.onEntry()) return;
    ShopLook look;
    if (!browseSelector(look)) return;
    endLook(selector_, look);
    if (!videos_.whenShort(selector_, look, [this](ShopLook& again) {
            if (!browseSelector(again)) return false;
            endLook(selector_, again);
            return true;
        }))
        return;
    if (!t_.press("Canvas/TopBar/Back")) return;
    t_.leaveScene();
}

bool Shops::browseSelector(ShopLook& look) {
    for (const char* view : kSelectorViews) {
        if (!t_.press(std::string("Canvas/Weapons/Views/") + view, false)) return false;
        for (const char* buy : kSelectorBuyButtons) {
            const std::string path = std::string("Canvas/Weapons/Own/") + buy;
            if (!t_.shown(path)) continue;
            const auto price = Toolkit::lastNumber(t_.labelText("Canvas/Weapons/NeedCoins"));
            if (!price) continue;
            if (!offer(selector_, look, t_.labelText("Canvas/Weapons/Name"), *price, path))
                return false;
        }
    }
    return true;
}

namespace {

// "1,200"
std::string thousands(int n) {
    std::string digits = std::to_string(n < 0 ? -static_cast<long long>(n) : n);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return (n < 0 ? "-" : "") + digits;
}

}  // namespace

std::optional<Offer> Shops::savingFor() const {
    std::optional<Offer> goal;
    for (const auto& [weapon, seen] : seen_)
        if (!game::ownedInAnyShop(weapon) && (!goal || seen.price > goal->price)) goal = seen;
    return goal;
}

std::optional<Offer> Shops::goal() const {
    if (shopping_ == Shopping::Saver) return savingFor();
    if (shopping_ != Shopping::Greedy || shopper_.favourite.empty()) return std::nullopt;
    const auto seen = seen_.find(shopper_.favourite);
    if (seen == seen_.end() || game::ownedInAnyShop(shopper_.favourite)) return std::nullopt;
    return seen->second;
}

std::optional<int> Shops::wantedBalance(const ShopVisit& shop) const {
    if (shopping_ == Shopping::Never) return std::nullopt;
    const std::optional<Offer> first = goal();
    std::optional<int> wanted;
    for (const Offer& o : shop.left) {
        if (game::ownedInAnyShop(o.weapon) || (first && o.weapon != first->weapon)) continue;
        if (!wanted || needed(o.price) < *wanted) wanted = needed(o.price);
    }
    return wanted;
}

const ShopVisit* Shops::worthAVisit() const {
    // In the order the road comes to them: the game menu's two shops, then the weapon screen
    // on the way to the level.
    for (const ShopVisit* shop : {&panels_, &selector_, &weapons_}) {
        const auto wanted = wantedBalance(*shop);
        if (shop->looked && wanted && t_.balance() >= *wanted) return shop;
    }
    return nullptr;
}

bool Shops::visitAShop() {
    for (ShopVisit* shop : {&panels_, &selector_}) {
        if (!t_.find(shop->entry)) continue;  // content without this shop
        if (shopping_ == Shopping::Never) return false;
        const auto wanted = wantedBalance(*shop);
        const bool worth = shop->looked ? wanted && t_.balance() >= *wanted : t_.balance() > 0;
        if (!worth) continue;
        t_.say(fmt::format("{} coins to spend; off to {}", t_.balance(), shop->where));
        if (!t_.press(shop->entry)) return true;
        t_.leaveScene();
        return true;
    }
    return false;
}

// Buys the weapon on show when the balance allows and the hero does not carry it already
// (bought in another shop); false when the road cannot go on. The narration names the weapon
// as the level and the kills do.
bool Shops::offer(const ShopVisit& shop, ShopLook& look, const std::string& label, int price,
                  const std::string& buyButton) {
    const game::ShopWeapon* item = game::shopWeaponByLabel(label);
    const std::string name = item ? std::string(item->heroWeapon) : label;
    if (item && game::ownedInAnyShop(item->heroWeapon)) {
        t_.say(fmt::format("in {}: the {} costs {}, but the hero carries one already", shop.where,
                           name, price));
        return true;
    }
    if (shopping_ == Shopping::Never) return true;
    if (item) {
        auto [at, fresh] = seen_.emplace(name, Offer{name, price, shop.where});
        if (!fresh && price < at->second.price) at->second = Offer{name, price, shop.where};
    }
    const std::optional<Offer> first = item ? goal() : std::nullopt;
    if (first && first->weapon != name) {
        // A saver buys nothing but the dearest weapon it has seen, a greedy player with a
        // favourite nothing before it; each says once a look what it waits for.
        look.left.push_back({name, price, shop.where});
        if (!look.savingSaid && needed(price) <= t_.balance()) {
            look.savingSaid = true;
            t_.say(fmt::format(
                "in {}: the {} costs {}, but {} the {}, {} of {}", shop.where, name, price,
                shopping_ == Shopping::Saver ? "saving for" : "it wants first", first->weapon,
                thousands(t_.balance()), thousands(needed(first->price))));
        }
        return true;
    }
    if (needed(price) > t_.balance()) {
        look.left.push_back({name, price, shop.where});
        if (price <= t_.balance() && !look.reserveSaid) {
            look.reserveSaid = true;
            t_.say(fmt::format("in {}: the {} costs {}, but it keeps {} back", shop.where, name,
                               price, count(shopper_.reserve, "coin", "coins")));
        }
        if (!look.cheapestLeft || price < *look.cheapestLeft) {
            look.cheapestLeft = price;
            look.cheapestName = name;
        }
        return true;
    }
    t_.say(fmt::format("in {}: the {} costs {}, buying it{}", shop.where, name, price,
                       !first                         ? ""
                       : shopping_ == Shopping::Saver ? " (the weapon it saved for)"
                                                      : " (the weapon it wanted first)"));
    if (!t_.press(buyButton)) return false;
    look.bought.push_back(name);
    return true;
}

void Shops::endLook(ShopVisit& shop, ShopLook& look) {
    shop.looked = true;
    shop.left = look.left;
    // What it is short of now: the weapon it buys first wherever it is on sale, else the
    // cheapest one left here.
    if (const std::optional<Offer> first = goal()) {
        look.wanted = Want{*first, needed(first->price), first->where == shop.where};
    } else if (look.cheapestLeft) {
        look.wanted = Want{
            {look.cheapestName, *look.cheapestLeft, shop.where}, needed(*look.cheapestLeft), true};
    }
    if (look.bought.empty()) {
        t_.say(fmt::format("nothing affordable in {}", shop.where));
        return;
    }
    std::string list;
    for (const std::string& name : look.bought)
        list += (list.empty() ? "" : ", ") + name;
    t_.say(fmt::format("bought in {}: {}; {} left", shop.where, list,
                       count(t_.balance(), "coin", "coins")));
}

}  // namespace pounce::app::road
