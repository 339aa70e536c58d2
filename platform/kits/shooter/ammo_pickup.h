#pragma once
// Ammunition lying in the level: when the player walks into its trigger, the rounds go into
// the reserve of `weapon` (the held weapon when unset) and the pick-up goes away. With
// `givesWeapon` the weapon is carried from then on.
#include "engine/component.h"
#include "engine/describe.h"
#include "physics/collision_listener.h"

namespace pounce {

class Weapon;

class AmmoPickup : public Component, public CollisionListener {
  public:
    Ref<Weapon> weapon;
    int rounds = 30;
    bool givesWeapon = false;

    void onTriggerEnter(Collider& other) override;
    bool taken() const { return taken_; }

    static void describe(TypeBuilder<AmmoPickup>& t);

  private:
    bool taken_ = false;
};

}  // namespace pounce
