/*
 * Casts a ray along the holder's aim on each update, limited to the current weapon's range and hit
 * mask, and shoots when it meets a damage receiver.
 */
#include "kits/shooter/auto_fire.h"

#include "engine/registry.h"
#include "kits/shooter/shot_ray.h"
#include "kits/shooter/weapon.h"
#include "kits/shooter/weapon_holder.h"

namespace pounce {

void AutoFire::update() {
    if (!holder) return;
    Weapon* w = holder->current();
    // Checked before the cast, so a weapon that cannot fire costs no ray.
    if (!w || !w->readyToFire()) return;
    ShotRay ray = holder->aim();
    ray.range = w->range;
    ray.layerMask = w->hitMask;
    ShotHit hit;
    if (!castShot(ray, hit) || !hit.receiver) return;
    ++pulls_;
    holder->Shoot();
}

void AutoFire::describe(TypeBuilder<AutoFire>& t) {
    t.field("holder", &AutoFire::holder).property("pulls", &AutoFire::pulls);
}

}  // namespace pounce
