#pragma once
// The weapon selection screen: browse the nine-weapon catalogue, see each weapon's bars and
// price or owned marker, buy with coins, then start the level of the map chosen on the main
// menu.
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/describe.h"

namespace pounce {
class AudioSource;
class Image;
class Text;
class UIPanelAnim;
}  // namespace pounce

namespace pounce::game {

class weaponSelection : public Component {
  public:
    Ref<Text> currnt_coins;
    Ref<AudioSource> audio_source;
    const AudioClip* audioclip = nullptr;
    Ref<AudioSource> musicBk;
    std::vector<int> NeedScore;
    Ref<Text> scoreNeedTxt;
    Ref<GameObject> WeaponPaneel;
    Ref<UIPanelAnim> Buy_need_btn;
    Ref<UIPanelAnim> Equiped_weapon;
    std::vector<Ref<UIPanelAnim>> bottm_buttons_Anim;
    Ref<UIPanelAnim> StorePannel_Anim;
    Ref<UIPanelAnim> NotEnough_COINS_Paneel;
    Ref<UIPanelAnim> title_weapon_Anim;
    std::vector<Ref<GameObject>> weapons_objects;
    Ref<Text> Weapons_names;
    Ref<Image> DamageBar;
    Ref<Image> FirerateBar;
    Ref<Image> RangeBar;
    Ref<Image> ForceBar;
    int total_weapons = 0;
    int weapons_id = 0;
    bool IsMp5 = false;
    bool IsAk47 = false;
    bool IsM4 = false;
    bool Isshotgun = false;
    bool IsSniper = false;
    bool IsKatana = false;
    bool IsBow = false;

    void start() override;
    void Next();
    void Back();
    void BuyWeapon();
    void weaponSpecs(float damage, float Force, float Range, float fireRate);
    void Play_clip();
    void OK_btn();
    void OpenDialogReward();
    void CloseDialogReward();
    void coins_500_rewards() {}
    void coins_1000_rewards() {}
    void coins_1500_rewards() {}
    void StartGameNow();
    void GOTo_MENU();
    void Lets_play();

    static void describe(TypeBuilder<weaponSelection>& t);

  private:
    void showWeapon(int newId);
    void showDisplayObject(int id);
    void showCatalogueEntry(int id);
    // The price of a weapon, or -1 (logged) when the scene gives none.
    int priceOf(int id) const;
    bool* boughtFlag(int id);
};

}  // namespace pounce::game
