#include "kitten_screen.h"

#include <string>
#include <utility>

#include <fmt/format.h>

namespace pounce::app::road {

namespace {

const char* const kKittenToggle = "Canvas/Toggle";
const char* const kKittenRight = "Canvas/Right";
const char* const kKittenLeft = "Canvas/Left";
const char* const kKittenName = "Canvas/Shop/Name";
const char* const kKittenPrice = "Canvas/Shop/Price";
const char* const kKittenMoney = "Canvas/Shop/Money";
const char* const kKittenBuy = "Canvas/Shop/Buy";
const char* const kKittenStart = "Canvas/Shop/Start";
const char* const kKittenSelect = "Canvas/Select";
// Long enough for the kitten carousel's row to finish a slide (2 s by default).
constexpr double kKittenSlide = 2.5;
// More kittens than any carousel holds: the walk along the row stops at its end before.
constexpr int kMaxKittens = 32;

}  // namespace

bool KittenScreen::takeBackFromKittens() {
    return std::exchange(backFromKittens_, false);
}

// Opens the carousel and walks along it, buying the first kitten the shop's own money pays
// for; then Start with it, or back where the walk began and Back.
void KittenScreen::play() {
    Engine& e = t_.engine();
    t_.glance();
    visited_ = true;
    backFromKittens_ = true;
    const auto money = Toolkit::lastNumber(t_.labelText(kKittenMoney));
    t_.say(fmt::format("kitten screen, {} of the shop's money to spend", money ? *money : 0));
    if (t_.labelText(kKittenToggle + std::string("/Label")) == "Open" &&
        !t_.press(kKittenToggle, false))
        return;
    t_.glance();
    std::string bought;
    int steps = 0;
    for (; steps < kMaxKittens && !t_.code(); ++steps) {
        const std::string name = t_.labelText(kKittenName);
        const auto price = Toolkit::number(t_.labelText(kKittenPrice));
        if (t_.shown(kKittenBuy) && price && money && *price <= *money) {
            t_.say(fmt::format("the kitten {} costs {}, buying it", name, *price));
            if (!t_.press(kKittenBuy)) return;
            bought = name;
            t_.glance();
            break;
        }
        if (!t_.shown(kKittenRight)) break;
        if (!t_.press(kKittenRight, false)) return;
        e.runFor(kKittenSlide);
        if (t_.labelText(kKittenName) == name) break;  // the end of the row refused the press
    }
    if (t_.code()) return;
    if (bought.empty()) {
        t_.say("no kitten the shop's money pays for; keeping the one I had");
        for (; steps > 0 && t_.shown(kKittenLeft) && !t_.code(); --steps) {
            if (!t_.press(kKittenLeft, false)) return;
            e.runFor(kKittenSlide);
        }
    } else if (t_.shown(kKittenSelect)) {
        if (!t_.press(kKittenSelect)) return;
    }
    if (!t_.shown(kKittenStart)) {
        if (!t_.press("Canvas/Back")) return;
        t_.leaveScene();
        return;
    }
    t_.say(fmt::format("playing as {}", t_.labelText(kKittenName)));
    if (!t_.press(kKittenStart)) return;
    t_.leaveScene();
}

}  // namespace pounce::app::road
