#pragma once
// The settings dialog: three tab pages and the look sensitivity and smoothing sliders, kept in
// "sens" and "smooth" and handed to the shooter kit's mouse look.
#include "engine/component.h"
#include "engine/registry.h"

namespace pounce {
class Slider;
class Text;
}  // namespace pounce

namespace pounce::game {

class GameSettings : public Component {
  public:
    GameObject* General_dialog = nullptr;
    GameObject* Control_dialog = nullptr;
    GameObject* Graphics_dialog = nullptr;
    Text* smooth_text = nullptr;
    Slider* Smooth_speed = nullptr;
    Text* sen_valuse = nullptr;
    Slider* Senstivity = nullptr;

    void start() override;
    void update() override;
    void Genral_btn();
    void Control_btn();
    void Graphics_btn();
    void Mouse_senetivity();
    void SmoothSpeed_Settings();
    void Reset_Settings();

    static void describe(TypeBuilder<GameSettings>& t);

  private:
    void showPage(GameObject* page);
};

}  // namespace pounce::game
