#pragma once
// The dialog switches that the purchase panels and the weapon selector share: both screens have
// a coin dialog, a settings dialog, a selection dialog, a weapons dialog, a border menu and a
// main panel, switched on and off directly (no animations), each switch with a button click.
#include "engine/assets.h"

namespace pounce {
class AudioSource;
class GameObject;
}  // namespace pounce

namespace pounce::game {

// What one screen's dialog handlers touch; unset entries are skipped.
struct ShopDialogs {
    GameObject* setting_Dialog = nullptr;
    GameObject* coins_Dialog = nullptr;
    GameObject* Selections_Dialog = nullptr;
    GameObject* Weapons_Dialog = nullptr;
    GameObject* borderMenu = nullptr;
    GameObject* mainPaneel = nullptr;
    AudioSource* audio_source = nullptr;
    const AudioClip* audioclip = nullptr;
};

namespace shop {
// The click, whatever the sound preference.
void click(const ShopDialogs& d);
// Back to the coin dialog and the border menu.
void menu(const ShopDialogs& d);
void settings(const ShopDialogs& d);
void selectCoins(const ShopDialogs& d);
// The main panel with the selection dialog; the border menu goes.
void startSelection(const ShopDialogs& d);
void weaponsWindow(const ShopDialogs& d);
}  // namespace shop

}  // namespace pounce::game
