/*
 * Reads the weapon reference taken at start and copies its two counts into statics, so a reader
 * needs no weapon object.
 */
#include "game/weapons/ammo_count.h"

#include "engine/registry.h"
#include "kits/shooter/weapon.h"

namespace pounce::game {

// Replaces whatever the scene set in this field.
void AmmoCount::start() {
    weaponComponent = getComponent<Weapon>();
}

void AmmoCount::AmmoCounter() {
    // An object without a weapon publishes nothing.
    Weapon* w = weaponComponent;
    if (!w) return;
    bull_left = w->magazine;
    amoo_curr = w->reserve;
}

void AmmoCount::describe(TypeBuilder<AmmoCount>& t) {
    t.field("weaponComponent", &AmmoCount::weaponComponent)
        .staticField("bull_left", &AmmoCount::bull_left)
        .staticField("amoo_curr", &AmmoCount::amoo_curr)
        .handler("AmmoCounter", &AmmoCount::AmmoCounter);
}

}  // namespace pounce::game
