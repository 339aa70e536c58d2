#pragma once
// The five-slot weapon panel with a name label, the coin balance and coin purchases of the MP5,
// the M4 and the sniper (owned under "True", capital T). It shares the highlighted slot
// ("count") with weaponPerchase, redraws from the store every frame, and switches the dialogs
// of its screen.
#include <string_view>

#include <glm/vec4.hpp>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/registry.h"

namespace pounce {
class AudioSource;
class Image;
class Text;
}  // namespace pounce

namespace pounce::game {

struct ShopDialogs;

class SelectionMenu : public Component {
  public:
    GameObject* mainPaneel = nullptr;
    GameObject* watch_btn_ak = nullptr;
    GameObject* watch_btn_mp5 = nullptr;
    GameObject* watch_btn_m6 = nullptr;
    GameObject* watch_btn_sniper = nullptr;
    AudioSource* audio_source = nullptr;
    const AudioClip* audioclip = nullptr;
    Text* current_coins = nullptr;
    glm::vec4 highlighted{0.0f};
    glm::vec4 normal{0.0f};
    GameObject* ak = nullptr;
    GameObject* m6 = nullptr;
    GameObject* mp5 = nullptr;
    GameObject* bow = nullptr;
    GameObject* sniper = nullptr;
    Image* ak47 = nullptr;
    Image* m66 = nullptr;
    Image* mp55 = nullptr;
    Image* bow5 = nullptr;
    Image* sniper5 = nullptr;
    int coun = 0;  // the slot last chosen here; the stored "count" is what is drawn
    Text* weapons_name = nullptr;
    GameObject* setting_Dialog = nullptr;
    GameObject* coins_Dialog = nullptr;
    GameObject* Selections_Dialog = nullptr;
    GameObject* borderMenu = nullptr;
    GameObject* Weapons_Dialog = nullptr;

    void start() override;
    void update() override;

    void _ak();
    void _m6();
    void _sniper();
    void _bow();
    void _mp5();
    void Get_MP5_click();
    void Get_M4_click();
    void Getsniper_click();
    void Play_clip();
    void menu();
    void Settings();
    void Select_coins();
    void Start_Selection();
    void Weapons_window();

    static void describe(TypeBuilder<SelectionMenu>& t);

  private:
    void choose(int slot);
    void showOnly(int slot);
    void drawSlots(int c);
    void hideOwnedBuyButtons();
    void buy(std::string_view weapon, int price, std::string_view key);
    ShopDialogs dialogs() const;
};

}  // namespace pounce::game
