/*
 * Switches one screen's dialogs by setting each object's active state directly, with a click in
 * each function. The functions keep no state, so an element a function does not name stays as the
 * previous call left it.
 */
#include "game/weapons/shop_dialogs.h"

#include "game/scene_helpers.h"

namespace pounce::game::shop {

void click(const ShopDialogs& d) {
    playClip(d.audio_source, d.audioclip);
}

void menu(const ShopDialogs& d) {
    click(d);
    setActive(d.Weapons_Dialog, false);
    setActive(d.setting_Dialog, false);
    setActive(d.Selections_Dialog, false);
    setActive(d.coins_Dialog, true);
    setActive(d.borderMenu, true);
}

// The border menu and main panel are left alone, so settings open over whichever of them is
// showing.
void settings(const ShopDialogs& d) {
    setActive(d.coins_Dialog, false);
    click(d);
    setActive(d.Weapons_Dialog, false);
    setActive(d.setting_Dialog, true);
    setActive(d.Selections_Dialog, false);
}

void selectCoins(const ShopDialogs& d) {
    click(d);
    setActive(d.Weapons_Dialog, false);
    setActive(d.setting_Dialog, false);
    setActive(d.Selections_Dialog, false);
    setActive(d.coins_Dialog, true);
}

// The main panel is switched on here and by none of these functions off; the border menu returns
// through menu().
void startSelection(const ShopDialogs& d) {
    setActive(d.mainPaneel, true);
    setActive(d.borderMenu, false);
    click(d);
    setActive(d.Weapons_Dialog, false);
    setActive(d.setting_Dialog, false);
    setActive(d.Selections_Dialog, true);
    setActive(d.coins_Dialog, false);
}

void weaponsWindow(const ShopDialogs& d) {
    click(d);
    setActive(d.Weapons_Dialog, true);
    setActive(d.setting_Dialog, false);
    setActive(d.coins_Dialog, false);
    setActive(d.Selections_Dialog, false);
}

}  // namespace pounce::game::shop
