#pragma once
// The weapon selection screen: browse the nine-weapon catalogue, see each weapon's bars and
// price or owned marker, buy with coins, then start the level of the map chosen on the main
// menu.
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/registry.h"

namespace pounce {
class AudioSource;
class Image;
class Text;
class UIPanelAnim;
}  // namespace pounce

namespace pounce::game {

class weaponSelection : public Component {
  public:
    Text* currnt_coins = nullptr;
    AudioSource* audio_source = nullptr;
    const AudioClip* audioclip = nullptr;
    AudioSource* musicBk = nullptr;
    std::vector<int> NeedScore;
    Text* scoreNeedTxt = nullptr;
    GameObject* WeaponPaneel = nullptr;
    UIPanelAnim* Buy_need_btn = nullptr;
    UIPanelAnim* Equiped_weapon = nullptr;
    std::vector<UIPanelAnim*> bottm_buttons_Anim;
    UIPanelAnim* StorePannel_Anim = nullptr;
    UIPanelAnim* NotEnough_COINS_Paneel = nullptr;
    UIPanelAnim* title_weapon_Anim = nullptr;
    std::vector<GameObject*> weapons_objects;
    Text* Weapons_names = nullptr;
    Image* DamageBar = nullptr;
    Image* FirerateBar = nullptr;
    Image* RangeBar = nullptr;
    Image* ForceBar = nullptr;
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
