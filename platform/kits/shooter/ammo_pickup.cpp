/*
 * Turns a trigger contact into reserve rounds: the collider is traced to a living player, a weapon
 * is chosen, and only when every check passes are the rounds added and the object removed. A
 * failed check leaves the pick-up lying for a later entry.
 */
#include "kits/shooter/ammo_pickup.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "kits/shooter/self_or_parents.h"
#include "kits/shooter/shooter_player.h"
#include "kits/shooter/weapon.h"
#include "kits/shooter/weapon_holder.h"
#include "physics/collider.h"

namespace pounce {

void AmmoPickup::onTriggerEnter(Collider& other) {
    // Keeps a second contact, such as another collider of the same player, from adding the rounds
    // twice.
    if (taken_) return;
    ShooterPlayer* player = inSelfOrParents<ShooterPlayer>(other.gameObject());
    if (!player || player->isDead()) return;
    Weapon* target = weapon.get();
    if (!target)
        if (auto* holder = player->gameObject().getComponentInChildren<WeaponHolder>(true))
            target = holder->current();
    if (!target || target->melee) return;
    // Must come before the carried check, as it lets a weapon not yet owned pass it.
    if (givesWeapon) target->carried = true;
    if (!target->carried) return;  // rounds for a weapon the hero does not have stay here
    target->AddAmmo(rounds);
    taken_ = true;
    Object::Destroy(&gameObject());
}

void AmmoPickup::describe(TypeBuilder<AmmoPickup>& t) {
    t.field("weapon", &AmmoPickup::weapon)
        .field("rounds", &AmmoPickup::rounds)
        .field("givesWeapon", &AmmoPickup::givesWeapon)
        .property("taken", &AmmoPickup::taken);
}

}  // namespace pounce
