#pragma once
// The six-weapon selector: one weapon shown at a time with its picture, name, equipped marker
// and, until owned, its price and buy button. The M4, the sniper and the shotgun sell for coins
// at the scene's prices; the AK47 asks for a video; the M1911 and the MP5 are owned from the
// start. It also shows the balance, switches the screen's dialogs and opens two links.
#include <string>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/registry.h"

namespace pounce {
class AudioSource;
class Image;
class Text;
}  // namespace pounce

namespace pounce::game {

struct SelectorWeapon;
struct ShopDialogs;

class WeaponSelector : public Component {
  public:
    std::string fenwardenLink;
    std::string AdsURL;
    GameObject* army = nullptr;
    GameObject* building = nullptr;
    GameObject* assault = nullptr;
    GameObject* green = nullptr;
    Text* need_coins = nullptr;
    GameObject* watch_btn_ak = nullptr;
    GameObject* Get_btn_sniper = nullptr;
    GameObject* get_btn_m4 = nullptr;
    GameObject* get_btn_shotgun = nullptr;
    Text* current_coins = nullptr;
    // Prices in coins; a scene may not set one below zero.
    int sniper_coins = 0;
    int shotgun_coins = 0;
    int m4_coins = 0;
    Text* not_enough_coins = nullptr;
    Text* weapon_name = nullptr;
    GameObject* m4_image = nullptr;
    GameObject* mp5_image = nullptr;
    GameObject* sniper_image = nullptr;
    GameObject* m1911_image = nullptr;
    GameObject* shotgun_image = nullptr;
    GameObject* ak47_image = nullptr;
    const Sprite* _equiped = nullptr;
    const Sprite* _Not_equiped = nullptr;
    Image* eq_not = nullptr;
    GameObject* borderMenu = nullptr;
    GameObject* mainPaneel = nullptr;
    AudioSource* audio_source = nullptr;
    const AudioClip* audioclip = nullptr;
    GameObject* setting_Dialog = nullptr;
    GameObject* coins_Dialog = nullptr;
    GameObject* Selections_Dialog = nullptr;
    GameObject* Weapons_Dialog = nullptr;

    void start() override;
    void update() override;

    void Shot_Gun();
    void M4();
    void Sniper();
    void AK_47();
    void M1991();
    void MP5();
    void Get_m4();
    void Get_sniper();
    void Get_shotgun();
    // Shows "Not Enough coins" for 2 seconds of game time.
    Routine delay();
    void Play_clip();
    void menu();
    void Settings();
    void Select_coins();
    void Start_Selection();
    void Weapons_window();
    void OpenURl();
    void Fenwarden();
    void Rewardedvideo() {}
    void ClosedAds() {}

    static void describe(TypeBuilder<WeaponSelector>& t);

  private:
    void view(const SelectorWeapon& w);
    void buy(const SelectorWeapon& w);
    void setMarker(const Sprite* sprite);
    void setNeedCoins(const std::string& text);
    void hideSurroundings();
    ShopDialogs dialogs() const;
};

}  // namespace pounce::game
