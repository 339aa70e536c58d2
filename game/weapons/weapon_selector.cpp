#include "game/weapons/weapon_selector.h"

#include <array>
#include <string_view>

#include "engine/application.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/prefs/preference_store.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "game/scene_helpers.h"
#include "game/state/keys.h"
#include "game/state/progress.h"
#include "game/weapons/shop_dialogs.h"
#include "game/weapons/shop_weapons.h"

namespace pounce::game {

struct SelectorWeapon {
    std::string_view item;  // what the narration and the log call it
    std::string_view name;  // shown on the screen
    Ref<GameObject> WeaponSelector::*picture;
    std::string_view key;
    std::string_view ownedValue;
    Ref<GameObject> WeaponSelector::*ownButton;  // null: owned from the start, nothing to press
    int WeaponSelector::*price;                  // null: not sold for coins
};

namespace {

namespace sel = keys::selector;
using W = WeaponSelector;

enum : std::size_t { kShotgun, kM4, kSniper, kAk47, kM1911, kMp5 };

constexpr std::array<SelectorWeapon, 6> kWeapons{{
    {"shotgun", "Modern SHOT GUN", &W::shotgun_image, sel::Shotgun, sel::Eqshot,
     &W::get_btn_shotgun, &W::shotgun_coins},
    {"M4", "Modern M4", &W::m4_image, sel::M4, sel::Eqm4, &W::get_btn_m4, &W::m4_coins},
    {"sniper", "Modern SNIPER", &W::sniper_image, sel::Sniper, sel::Eqsniper, &W::Get_btn_sniper,
     &W::sniper_coins},
    {"AK47", "Modern AK47", &W::ak47_image, sel::Ak47, sel::Eqak, &W::watch_btn_ak, nullptr},
    {"M1911", "Modern M1911", &W::m1911_image, sel::M1911, sel::Eqm1, nullptr, nullptr},
    {"MP5", "Modern MP5", &W::mp5_image, sel::MP5, sel::Eqmp, nullptr, nullptr},
}};

constexpr double kNotEnoughSeconds = 2.0;
const char* const kNotEnoughText = "Not Enough coins";
const char* const kVideoHint = "Watch Video to get weapon";
const char* const kPricePrefix = "REQUIRED COINS: ";
// The first frame's name: written so, unlike the shotgun's own view.
const char* const kOpeningName = "Modern Shot Gun";

bool owns(const SelectorWeapon& w) {
    return PlayerPrefs::GetString(w.key) == w.ownedValue;
}

void setText(Text* label, const std::string& text) {
    if (label) label->text = text;
}

}  // namespace

ShopDialogs WeaponSelector::dialogs() const {
    return {setting_Dialog, coins_Dialog, Selections_Dialog, Weapons_Dialog,
            borderMenu,     mainPaneel,   audio_source,      audioclip};
}

void WeaponSelector::setMarker(const Sprite* sprite) {
    if (eq_not) eq_not->sprite = sprite;
}

void WeaponSelector::setNeedCoins(const std::string& text) {
    setText(need_coins, text);
}

void WeaponSelector::hideSurroundings() {
    setActive(army, false);
    setActive(building, false);
    setActive(assault, false);
    setActive(green, false);
}

void WeaponSelector::start() {
    hideSurroundings();
    setActive(Weapons_Dialog, true);
    setNeedCoins("");
    setText(weapon_name, kOpeningName);
    // The M1911 and the MP5 are owned from the start: stored on every opening of the screen.
    PlayerPrefs::SetString(sel::MP5, sel::Eqmp);
    PlayerPrefs::Save();
    PlayerPrefs::SetString(sel::M1911, sel::Eqm1);
    PlayerPrefs::Save();
    for (std::size_t i : {kM4, kAk47, kSniper}) {
        const SelectorWeapon& w = kWeapons[i];
        if (!owns(w)) continue;
        setNeedCoins("");
        setActive(this->*w.ownButton, false);
    }
    const SelectorWeapon& shotgun = kWeapons[kShotgun];
    if (owns(shotgun)) setNeedCoins("");
    setActive(this->*shotgun.ownButton, !owns(shotgun));
    // The shotgun opens without its price or marker until a weapon button is pressed; the
    // M1911's picture keeps the state the scene gives it.
    for (std::size_t i : {kM4, kMp5, kSniper, kAk47})
        setActive(this->*kWeapons[i].picture, false);
    setActive(this->*shotgun.picture, true);
}

void WeaponSelector::update() {
    setText(current_coins, std::to_string(progress::coinBalance()));
}

void WeaponSelector::view(const SelectorWeapon& w) {
    for (const SelectorWeapon& other : kWeapons)
        if (&other != &w && other.ownButton) setActive(this->*other.ownButton, false);
    setText(weapon_name, std::string(w.name));
    for (const SelectorWeapon& other : kWeapons)
        setActive(this->*other.picture, &other == &w);
    if (owns(w)) {
        if (w.ownButton) setActive(this->*w.ownButton, false);
        setMarker(_equiped);
        setNeedCoins("");
        return;
    }
    // The M1911 and the MP5 have nothing to sell: should their keys change after the first
    // frame, their view leaves button, price and marker as they are.
    if (!w.ownButton) return;
    setActive(this->*w.ownButton, true);
    setNeedCoins(w.price ? kPricePrefix + std::to_string(this->*w.price) : kVideoHint);
    setMarker(_Not_equiped);
}

void WeaponSelector::Shot_Gun() {
    view(kWeapons[kShotgun]);
}
void WeaponSelector::M4() {
    view(kWeapons[kM4]);
}
void WeaponSelector::Sniper() {
    view(kWeapons[kSniper]);
}
void WeaponSelector::AK_47() {
    view(kWeapons[kAk47]);
}
void WeaponSelector::M1991() {
    view(kWeapons[kM1911]);
}
void WeaponSelector::MP5() {
    view(kWeapons[kMp5]);
}

void WeaponSelector::buy(const SelectorWeapon& w) {
    const int price = this->*w.price;
    if (price < 0) {
        // A price below zero would pass the balance test and pay the player for the weapon.
        Debug::LogWarning("WeaponSelector: the " + std::string(w.item) +
                          " has a price below zero (" + std::to_string(price) +
                          "); it is not sold");
        return;
    }
    if (progress::coinBalance() < price) {
        startRoutine(delay());
        return;
    }
    // No test of ownership: buying an owned weapon again takes the price again; the view
    // handlers hide an owned weapon's button.
    setActive(this->*w.ownButton, false);
    setMarker(_equiped);
    setNeedCoins("");
    // The trace names the weapon as the level and the kills do.
    progress::buyForCoins(price, w.key, w.ownedValue, heroWeaponOf(w.key, w.ownedValue, w.item),
                          kSelectorShop);
}

void WeaponSelector::Get_m4() {
    buy(kWeapons[kM4]);
}
void WeaponSelector::Get_sniper() {
    buy(kWeapons[kSniper]);
}
void WeaponSelector::Get_shotgun() {
    buy(kWeapons[kShotgun]);
}

Routine WeaponSelector::delay() {
    // Each lacking purchase runs its own: an earlier one may empty the text while a later one
    // still has time to go.
    setText(not_enough_coins, kNotEnoughText);
    co_await WaitSeconds{kNotEnoughSeconds};
    setText(not_enough_coins, "");
}

void WeaponSelector::Play_clip() {
    shop::click(dialogs());
}
void WeaponSelector::menu() {
    hideSurroundings();
    shop::menu(dialogs());
}
void WeaponSelector::Settings() {
    shop::settings(dialogs());
}
void WeaponSelector::Select_coins() {
    shop::selectCoins(dialogs());
}
void WeaponSelector::Start_Selection() {
    shop::startSelection(dialogs());
}
void WeaponSelector::Weapons_window() {
    shop::weaponsWindow(dialogs());
}

// Both go through the engine's link call, which opens http and https addresses only.
void WeaponSelector::OpenURl() {
    Application::OpenURL(AdsURL);
}
void WeaponSelector::Fenwarden() {
    Application::OpenURL(fenwardenLink);
}

void WeaponSelector::describe(TypeBuilder<WeaponSelector>& t) {
    constexpr std::int64_t kNoNegativePrice = 0;
    t.field("fenwardenLink", &W::fenwardenLink)
        .field("AdsURL", &W::AdsURL)
        .field("army", &W::army)
        .field("building", &W::building)
        .field("assault", &W::assault)
        .field("green", &W::green)
        .field("need_coins", &W::need_coins)
        .field("watch_btn_ak", &W::watch_btn_ak)
        .field("Get_btn_sniper", &W::Get_btn_sniper)
        .field("get_btn_m4", &W::get_btn_m4)
        .field("get_btn_shotgun", &W::get_btn_shotgun)
        .field("current_coins", &W::current_coins)
        .field("sniper_coins", &W::sniper_coins, kNoNegativePrice)
        .field("shotgun_coins", &W::shotgun_coins, kNoNegativePrice)
        .field("m4_coins", &W::m4_coins, kNoNegativePrice)
        .field("not_enough_coins", &W::not_enough_coins)
        .field("weapon_name", &W::weapon_name)
        .field("m4_image", &W::m4_image)
        .field("mp5_image", &W::mp5_image)
        .field("sniper_image", &W::sniper_image)
        .field("m1911_image", &W::m1911_image)
        .field("shotgun_image", &W::shotgun_image)
        .field("ak47_image", &W::ak47_image)
        .field("_equiped", &W::_equiped)
        .field("_Not_equiped", &W::_Not_equiped)
        .field("eq_not", &W::eq_not)
        .field("borderMenu", &W::borderMenu)
        .field("mainPaneel", &W::mainPaneel)
        .field("audio_source", &W::audio_source)
        .field("audioclip", &W::audioclip)
        .field("setting_Dialog", &W::setting_Dialog)
        .field("coins_Dialog", &W::coins_Dialog)
        .field("Selections_Dialog", &W::Selections_Dialog)
        .field("Weapons_Dialog", &W::Weapons_Dialog)
        .handler("Shot_Gun", &W::Shot_Gun)
        .handler("M4", &W::M4)
        .handler("Sniper", &W::Sniper)
        .handler("AK_47", &W::AK_47)
        .handler("M1991", &W::M1991)
        .handler("MP5", &W::MP5)
        .handler("Get_m4", &W::Get_m4)
        .handler("Get_sniper", &W::Get_sniper)
        .handler("Get_shotgun", &W::Get_shotgun)
        .handler("Play_clip", &W::Play_clip)
        .handler("menu", &W::menu)
        .handler("Settings", &W::Settings)
        .handler("Select_coins", &W::Select_coins)
        .handler("Start_Selection", &W::Start_Selection)
        .handler("Weapons_window", &W::Weapons_window)
        .handler("OpenURl", &W::OpenURl)
        .handler("Fenwarden", &W::Fenwarden)
        .handler("Rewardedvideo", &W::Rewardedvideo)
        .handler("ClosedAds", &W::ClosedAds);
}

}  // namespace pounce::game
