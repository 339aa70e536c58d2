#pragma once
// The settings dialog: three tab pages and the look sensitivity and smoothing sliders, kept in
// "sens" and "smooth" and handed to the shooter kit's mouse look.
#include "engine/component.h"
#include "engine/describe.h"

namespace pounce {
class Slider;
class Text;
}  // namespace pounce

namespace pounce::game {

class GameSettings : public Component {
  public:
    Ref<GameObject> General_dialog;
    Ref<GameObject> Control_dialog;
    Ref<GameObject> Graphics_dialog;
    Ref<Text> smooth_text;
    Ref<Slider> Smooth_speed;
    Ref<Text> sen_valuse;
    Ref<Slider> Senstivity;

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
