#pragma once
// The five-slot weapon panel with a name label, the coin balance and coin purchases of the MP5,
// the M4 and the sniper (owned under "True", capital T). It shares the highlighted slot
// ("count") with weaponPerchase, redraws from the store every frame, and switches the dialogs
// of its screen.
#include <string_view>

#include <glm/vec4.hpp>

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

struct ShopDialogs;

class SelectionMenu : public Component {
  public:
    Ref<GameObject> mainPaneel;
    Ref<GameObject> watch_btn_ak;
    Ref<GameObject> watch_btn_mp5;
    Ref<GameObject> watch_btn_m6;
    Ref<GameObject> watch_btn_sniper;
    Ref<AudioSource> audio_source;
    const AudioClip* audioclip = nullptr;
    Ref<Text> current_coins;
    glm::vec4 highlighted{0.0f};
    glm::vec4 normal{0.0f};
    Ref<GameObject> ak;
    Ref<GameObject> m6;
    Ref<GameObject> mp5;
    Ref<GameObject> bow;
    Ref<GameObject> sniper;
    Ref<Image> ak47;
    Ref<Image> m66;
    Ref<Image> mp55;
    Ref<Image> bow5;
    Ref<Image> sniper5;
    int coun = 0;  // the slot last chosen here; the stored "count" is what is drawn
    Ref<Text> weapons_name;
    Ref<GameObject> setting_Dialog;
    Ref<GameObject> coins_Dialog;
    Ref<GameObject> Selections_Dialog;
    Ref<GameObject> borderMenu;
    Ref<GameObject> Weapons_Dialog;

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
