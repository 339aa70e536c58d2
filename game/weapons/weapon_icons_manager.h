#pragma once
// The level HUD's weapon corner, rebuilt after every frame's updates from the process-wide
// values of the weapon in hand: its icon (by the weapon object's name), its ammunition as
// "reserve/magazine" (on the grenade's own label while the grenade is held; blades show no
// counter), and the pick-up prompt while the hero looks at something usable. Unset references
// are skipped.
#include "engine/component.h"
#include "engine/describe.h"

namespace pounce {
class Text;
}

namespace pounce::game {

class WeaponIconsManager : public Component {
  public:
    Ref<GameObject> pickUp;
    Ref<Text> bullet_counter;
    Ref<Text> grenade_bullet_counter;
    Ref<GameObject> bullet_counterGame;
    Ref<GameObject> AK47Image;
    Ref<GameObject> m191;
    Ref<GameObject> MP5Image;
    Ref<GameObject> ShotgunImage;
    Ref<GameObject> m4;
    Ref<GameObject> SniperImage;
    Ref<GameObject> Knife;
    Ref<GameObject> KatanaImage;
    Ref<GameObject> MinigunImage;   // the weapon screen's machine gun
    Ref<GameObject> CrossbowImage;  // the weapon screen's bow

    void start() override;
    void lateUpdate() override;

    void ChangeIcons();
    void bulletCounter();
    void grebulletCounter();

    static void describe(TypeBuilder<WeaponIconsManager>& t);
};

}  // namespace pounce::game
