#pragma once
// The six-slot weapon panel: slot buttons store the highlighted slot in "count", and every frame
// the panel redraws itself from the stored value (the slot's colour and its weapon's display
// object). It sells nothing; the five-slot panel (SelectionMenu) shares the same "count".
#include <glm/vec4.hpp>

#include "engine/component.h"
#include "engine/describe.h"
#include "engine/ref.h"

namespace pounce {
class Image;
}  // namespace pounce

namespace pounce::game {

class weaponPerchase : public Component {
  public:
    glm::vec4 highlighted{0.0f};
    glm::vec4 normal{0.0f};
    Ref<GameObject> ak;
    Ref<GameObject> m6;
    Ref<GameObject> mp5;  // not one of the slots
    Ref<GameObject> bow;
    Ref<GameObject> sniper;
    Ref<GameObject> pistol;
    Ref<GameObject> Katana;
    Ref<Image> ak47;
    Ref<Image> m66;
    Ref<Image> mp55;  // not one of the slots
    Ref<Image> bow5;
    Ref<Image> sniper5;
    Ref<Image> pistaol5;
    Ref<Image> katana5;
    int coun = 0;  // the slot last chosen here; the stored "count" is what is drawn

    void update() override;
    void _ak();
    void _m6();
    void _sniper();
    void _bow();
    void _pistol();
    void _Katana();

    static void describe(TypeBuilder<weaponPerchase>& t);

  private:
    void choose(int slot);
    void showOnly(int slot);
};

}  // namespace pounce::game
