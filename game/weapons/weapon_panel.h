#pragma once
// The level's grants of extra weapons: on its first frame, each weapon object whose integer
// key in the store is exactly 1 has its shooter-kit weapon carried from then on, and so has
// each weapon object below this one that a shop holds as bought (shop_weapons.h). Other values
// (absent, 0, 2, text) leave the weapon as the scene set it; nothing is taken away.
#include "engine/component.h"
#include "engine/describe.h"

namespace pounce {
class Weapon;
}

namespace pounce::game {

class weaponPanel : public Component {
  public:
    Ref<GameObject> sniper;
    Ref<GameObject> Crossbow;
    Ref<GameObject> Pdr;
    Ref<GameObject> M64c;
    Ref<GameObject> Shotgun;
    Ref<GameObject> Minigun;
    Ref<GameObject> Smg;
    Ref<GameObject> Revolver;
    Ref<GameObject> Pluser;
    Ref<GameObject> Sluger;
    Ref<GameObject> Thumper;
    Ref<Weapon> wepn_beh;  // the weapon granted last; nothing reads it

    void start() override;

    static void describe(TypeBuilder<weaponPanel>& t);
};

}  // namespace pounce::game
