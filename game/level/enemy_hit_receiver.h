#pragma once
// On an enemy of the enemy AI package: hits of the shooter kit (a gun's ray, a blade, a blast)
// become that enemy's damage, rounded to whole points, with the weapon or rocket as the
// attacker. A dead enemy takes no more hits, so shots pass its body by and a kill counts once.
#include "engine/component.h"
#include "engine/describe.h"
#include "kits/shooter/damage.h"

namespace pounce {
class EnemyAI;
}

namespace pounce::game {

class EnemyHitReceiver : public Component, public DamageReceiver {
  public:
    void awake() override;
    void TakeDamage(const DamageHit& hit) override;
    bool takesDamage() const override;

  private:
    Ref<EnemyAI> enemy_;
};

}  // namespace pounce::game
