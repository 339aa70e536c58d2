#pragma once
// The six-slot weapon panel: slot buttons store the highlighted slot in "count", and every frame
// the panel redraws itself from the stored value (the slot's colour and its weapon's display
// object). It sells nothing; the five-slot panel (SelectionMenu) shares the same "count".
#include <glm/vec4.hpp>

#include "engine/component.h"
#include "engine/registry.h"

namespace pounce {
class Image;
}  // namespace pounce

namespace pounce::game {

class weaponPerchase : public Component {
  public:
    glm::vec4 highlighted{0.0f};
    glm::vec4 normal{0.0f};
    GameObject* ak = nullptr;
    GameObject* m6 = nullptr;
    GameObject* mp5 = nullptr;  // not one of the slots
    GameObject* bow = nullptr;
    GameObject* sniper = nullptr;
    GameObject* pistol = nullptr;
    GameObject* Katana = nullptr;
    Image* ak47 = nullptr;
    Image* m66 = nullptr;
    Image* mp55 = nullptr;  // not one of the slots
    Image* bow5 = nullptr;
    Image* sniper5 = nullptr;
    Image* pistaol5 = nullptr;
    Image* katana5 = nullptr;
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
