#pragma once
// On each weapon object of the hero: after the frame's updates, while the object is active,
// publishes its weapon's magazine and reserve in two process-wide counts for the HUD.
#include "engine/component.h"
#include "engine/describe.h"

namespace pounce {
class Weapon;
}

namespace pounce::game {

class AmmoCount : public Component {
  public:
    Ref<Weapon> weaponComponent;      // the weapon on the same object, taken on the first frame
    static inline int bull_left = 0;  // rounds in the magazine of the weapon published last
    static inline int amoo_curr = 0;  // its reserve

    void start() override;
    void lateUpdate() override { AmmoCounter(); }
    void AmmoCounter();

    static void describe(TypeBuilder<AmmoCount>& t);
};

}  // namespace pounce::game
