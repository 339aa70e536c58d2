#pragma once
// The six-weapon selector: one weapon shown at a time with its picture, name, equipped marker
// and, until owned, its price and buy button. The M4, the sniper and the shotgun sell for coins
// at the scene's prices; the AK47 asks for a video; the M1911 and the MP5 are owned from the
// start. It also shows the balance, switches the screen's dialogs and opens two links.
#include <string>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/describe.h"
#include "engine/ref.h"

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
    Ref<GameObject> army;
    Ref<GameObject> building;
    Ref<GameObject> assault;
    Ref<GameObject> green;
    Ref<Text> need_coins;
    Ref<GameObject> watch_btn_ak;
    Ref<GameObject> Get_btn_sniper;
    Ref<GameObject> get_btn_m4;
    Ref<GameObject> get_btn_shotgun;
    Ref<Text> current_coins;
    // Prices in coins; a scene may not set one below zero.
    int sniper_coins = 0;
    int shotgun_coins = 0;
    int m4_coins = 0;
    Ref<Text> not_enough_coins;
    Ref<Text> weapon_name;
    Ref<GameObject> m4_image;
    Ref<GameObject> mp5_image;
    Ref<GameObject> sniper_image;
    Ref<GameObject> m1911_image;
    Ref<GameObject> shotgun_image;
    Ref<GameObject> ak47_image;
    const Sprite* _equiped = nullptr;
    const Sprite* _Not_equiped = nullptr;
    Ref<Image> eq_not;
    Ref<GameObject> borderMenu;
    Ref<GameObject> mainPaneel;
    Ref<AudioSource> audio_source;
    const AudioClip* audioclip = nullptr;
    Ref<GameObject> setting_Dialog;
    Ref<GameObject> coins_Dialog;
    Ref<GameObject> Selections_Dialog;
    Ref<GameObject> Weapons_Dialog;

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
