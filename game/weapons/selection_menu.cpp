/*
 * Draws a weapon panel from the stored "count" on every frame and turns button presses into store
 * changes. Two constant tables drive it: kSlots ties each index to its display, image, name and
 * buy button, and kOwnership ties the buttons to the keys that hide them. A slot press goes
 * through choose, which stores the index; a purchase goes through buy, which pays and marks
 * ownership in one save. The next update reads the store again, draws the slots and hides the
 * owned buttons. Dialog handlers pass the screen's objects to the shop functions.
 */
#include "game/weapons/selection_menu.h"

#include <array>
#include <string>

#include "engine/audio.h"
#include "engine/prefs/preference_store.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "game/scene_helpers.h"
#include "game/state/keys.h"
#include "game/state/progress.h"
#include "game/weapons/shop_dialogs.h"
#include "game/weapons/shop_weapons.h"

namespace pounce::game {

namespace {

// Member pointers name fields of the class, not of one object, so one constant table serves any
// instance.
struct Slot {
    Ref<GameObject> SelectionMenu::*display;
    Ref<Image> SelectionMenu::*image;
    std::string_view name;
    Ref<GameObject> SelectionMenu::*buyButton;  // null: the slot sells nothing
};

// By "count": 0 AK, 1 M4, 2 sniper, 3 bow, 4 MP5. Index 4 is the pistol on the six-slot panel.
constexpr std::array<Slot, 5> kSlots{{
    {&SelectionMenu::ak, &SelectionMenu::ak47, "Modern AK-47", &SelectionMenu::watch_btn_ak},
    {&SelectionMenu::m6, &SelectionMenu::m66, "Modern M4", &SelectionMenu::watch_btn_m6},
    {&SelectionMenu::sniper, &SelectionMenu::sniper5, "Modern Sniper",
     &SelectionMenu::watch_btn_sniper},
    {&SelectionMenu::bow, &SelectionMenu::bow5, "Modern Bow", nullptr},
    {&SelectionMenu::mp5, &SelectionMenu::mp55, "Modern MP5", &SelectionMenu::watch_btn_mp5},
}};

// Signed, so that a negative stored index compares as below zero in the range test.
constexpr int kSlotCount = static_cast<int>(kSlots.size());

// The four buy buttons with the keys that, holding "True", hide them.
struct Owned {
    Ref<GameObject> SelectionMenu::*buyButton;
    std::string_view key;
};
constexpr std::array<Owned, 4> kOwnership{{
    {&SelectionMenu::watch_btn_m6, keys::panels::weponm6},
    {&SelectionMenu::watch_btn_mp5, keys::panels::weponmp5},
    {&SelectionMenu::watch_btn_ak, keys::panels::weponAk},
    {&SelectionMenu::watch_btn_sniper, keys::panels::weponsniper},
}};

constexpr int kMp5Price = 500;
constexpr int kM4Price = 1000;
constexpr int kSniperPrice = 1500;

}  // namespace

// The order follows the fields of ShopDialogs. The first six entries share one type, so swapping
// two of them would still compile and switch the wrong dialogs.
ShopDialogs SelectionMenu::dialogs() const {
    return {setting_Dialog, coins_Dialog, Selections_Dialog, Weapons_Dialog,
            borderMenu,     mainPaneel,   audio_source,      audioclip};
}

void SelectionMenu::start() {
    setActive(mainPaneel, false);
    setActive(borderMenu, true);
    setActive(Selections_Dialog, false);
    setActive(Weapons_Dialog, false);
    setActive(coins_Dialog, false);
}

void SelectionMenu::update() {
    if (current_coins)
        current_coins->text = "current coins : " + std::to_string(progress::coinBalance());
    drawSlots(PlayerPrefs::GetInt(keys::panels::count));
    hideOwnedBuyButtons();
}

// With c at 1, only the M4's image is highlighted, its display shows and its buy button is on.
// With c at 3, the bow shows and the buy buttons go off, since its null member pointer equals none
// in kOwnership.
void SelectionMenu::drawSlots(int c) {
    for (int i = 0; i < kSlotCount; ++i) {
        const Slot& slot = kSlots[static_cast<std::size_t>(i)];
        if (Image* image = this->*slot.image) image->color = i == c ? highlighted : normal;
    }
    // The M4's display object goes whenever another slot, or none, is chosen.
    if (c != 1) setActive(m6, false);
    // Outside 0 to 4 there is no row to read. At 7, the images are back to normal and the M4's
    // display is off, but the other displays, the name and the buttons stay as they were.
    if (c < 0 || c >= kSlotCount) return;
    const Slot& chosen = kSlots[static_cast<std::size_t>(c)];
    showOnly(c);
    if (weapons_name) weapons_name->text = std::string(chosen.name);
    for (const Owned& o : kOwnership)
        setActive(this->*o.buyButton, o.buyButton == chosen.buyButton);
}

// The comparison is exact: "True" hides a button, while "true", the weapon screen's marker, does
// not.
void SelectionMenu::hideOwnedBuyButtons() {
    // Drawn after the slots, so an owned weapon's slot shows no buy button.
    for (const Owned& o : kOwnership)
        if (PlayerPrefs::GetString(o.key) == keys::panels::owned)
            setActive(this->*o.buyButton, false);
}

void SelectionMenu::showOnly(int slot) {
    for (int i = 0; i < kSlotCount; ++i)
        setActive(this->*kSlots[static_cast<std::size_t>(i)].display, i == slot);
}

// Storing the index is what makes the choice last: update draws from the store, so a choice kept
// only in coun would be undone on the next frame.
void SelectionMenu::choose(int slot) {
    Play_clip();
    coun = slot;
    PlayerPrefs::SetInt(keys::panels::count, slot);
    PlayerPrefs::Save();
    // The name, the highlight and the buy buttons follow on the next frame's redraw.
    showOnly(slot);
}

// The numbers in these five handlers are positions in kSlots, so a reordered table needs them
// changed too, and indexes already saved would then name other slots.
void SelectionMenu::_ak() {
    choose(0);
}
void SelectionMenu::_m6() {
    choose(1);
}
void SelectionMenu::_sniper() {
    choose(2);
}
void SelectionMenu::_bow() {
    choose(3);
}
void SelectionMenu::_mp5() {
    choose(4);
}

// The balance test, the payment and the ownership mark all happen inside buyForCoins. With 1200
// coins, the M4 at 1000 leaves 200; the sniper at 1500 is refused and nothing is stored.
void SelectionMenu::buy(std::string_view weapon, int price, std::string_view key) {
    Play_clip();
    // No test of ownership: buying an owned weapon again takes the price again; the redraw
    // hides an owned weapon's buy button so a player does not come here twice.
    progress::buyForCoins(price, key, keys::panels::owned,
                          heroWeaponOf(key, keys::panels::owned, weapon), kPanelsShop);
}

void SelectionMenu::Get_MP5_click() {
    buy("MP5", kMp5Price, keys::panels::weponmp5);
}
void SelectionMenu::Get_M4_click() {
    buy("M4", kM4Price, keys::panels::weponm6);
}
void SelectionMenu::Getsniper_click() {
    buy("Sniper", kSniperPrice, keys::panels::weponsniper);
}

void SelectionMenu::Play_clip() {
    shop::click(dialogs());
}
void SelectionMenu::menu() {
    shop::menu(dialogs());
}
void SelectionMenu::Settings() {
    shop::settings(dialogs());
}
void SelectionMenu::Select_coins() {
    shop::selectCoins(dialogs());
}
void SelectionMenu::Start_Selection() {
    shop::startSelection(dialogs());
}
void SelectionMenu::Weapons_window() {
    shop::weaponsWindow(dialogs());
}

// choose, buy and the drawing steps are not registered; they are reached through the handlers and
// update.
void SelectionMenu::describe(TypeBuilder<SelectionMenu>& t) {
    t.field("mainPaneel", &SelectionMenu::mainPaneel)
        .field("watch_btn_ak", &SelectionMenu::watch_btn_ak)
        .field("watch_btn_mp5", &SelectionMenu::watch_btn_mp5)
        .field("watch_btn_m6", &SelectionMenu::watch_btn_m6)
        .field("watch_btn_sniper", &SelectionMenu::watch_btn_sniper)
        .field("audio_source", &SelectionMenu::audio_source)
        .field("audioclip", &SelectionMenu::audioclip)
        .field("current_coins", &SelectionMenu::current_coins)
        .field("highlighted", &SelectionMenu::highlighted)
        .field("normal", &SelectionMenu::normal)
        .field("ak", &SelectionMenu::ak)
        .field("m6", &SelectionMenu::m6)
        .field("mp5", &SelectionMenu::mp5)
        .field("bow", &SelectionMenu::bow)
        .field("sniper", &SelectionMenu::sniper)
        .field("ak47", &SelectionMenu::ak47)
        .field("m66", &SelectionMenu::m66)
        .field("mp55", &SelectionMenu::mp55)
        .field("bow5", &SelectionMenu::bow5)
        .field("sniper5", &SelectionMenu::sniper5)
        .field("coun", &SelectionMenu::coun)
        .field("weapons_name", &SelectionMenu::weapons_name)
        .field("setting_Dialog", &SelectionMenu::setting_Dialog)
        .field("coins_Dialog", &SelectionMenu::coins_Dialog)
        .field("Selections_Dialog", &SelectionMenu::Selections_Dialog)
        .field("borderMenu", &SelectionMenu::borderMenu)
        .field("Weapons_Dialog", &SelectionMenu::Weapons_Dialog)
        .handler("_ak", &SelectionMenu::_ak)
        .handler("_m6", &SelectionMenu::_m6)
        .handler("_sniper", &SelectionMenu::_sniper)
        .handler("_bow", &SelectionMenu::_bow)
        .handler("_mp5", &SelectionMenu::_mp5)
        .handler("Get_MP5_click", &SelectionMenu::Get_MP5_click)
        .handler("Get_M4_click", &SelectionMenu::Get_M4_click)
        .handler("Getsniper_click", &SelectionMenu::Getsniper_click)
        .handler("Play_clip", &SelectionMenu::Play_clip)
        .handler("menu", &SelectionMenu::menu)
        .handler("Settings", &SelectionMenu::Settings)
        .handler("Select_coins", &SelectionMenu::Select_coins)
        .handler("Start_Selection", &SelectionMenu::Start_Selection)
        .handler("Weapons_window", &SelectionMenu::Weapons_window);
}

}  // namespace pounce::game
