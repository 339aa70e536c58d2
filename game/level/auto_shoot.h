#pragma once
// The HUD's fire-mode switch, kept in the text preference "Mode": manual shows the fire button
// and the manual control; automatic hides the fire button and shows the automatic control,
// whose own setup does the firing. The two handlers are named the other way round from what
// they do: Manual() switches to automatic fire, AutoMaticShot() to manual fire.
#include "engine/component.h"
#include "engine/describe.h"

namespace pounce::game {

class AutoShoot : public Component {
  public:
    Ref<GameObject> manuaals;   // shown in manual mode
    Ref<GameObject> AutoShot;   // shown in automatic mode
    Ref<GameObject> Shoot_btn;  // the fire button, manual mode only

    void start() override;
    void Manual();
    void AutoMaticShot();

    static void describe(TypeBuilder<AutoShoot>& t);

  private:
    void show(bool automatic);
    void store(bool automatic);
};

}  // namespace pounce::game
