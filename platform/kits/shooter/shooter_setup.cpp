/*
 * Registers the shooter kit's component types under fixed names in the one shared Registry. A
 * component type added to the kit needs a line of its own here to be registered with the others.
 */
#include "engine/registry.h"
#include "kits/kit_setup.h"
#include "kits/shooter/ammo_pickup.h"
#include "kits/shooter/attachments.h"
#include "kits/shooter/auto_fire.h"
#include "kits/shooter/body_part_damage.h"
#include "kits/shooter/character_damage.h"
#include "kits/shooter/mouse_look.h"
#include "kits/shooter/object_pool.h"
#include "kits/shooter/props.h"
#include "kits/shooter/shooter_player.h"
#include "kits/shooter/weapon.h"
#include "kits/shooter/weapon_effects.h"
#include "kits/shooter/weapon_holder.h"

namespace pounce {

void registerShooterKit() {
    Registry& r = Registry::instance();
    r.add<CharacterDamage>("CharacterDamage");
    r.add<MouseLook>("MouseLook");
    r.add<Weapon>("Weapon");
    r.add<WeaponHolder>("WeaponHolder");
    r.add<ShooterPlayer>("ShooterPlayer");
    r.add<ObjectPool>("ObjectPool");
    r.add<WeaponEffects>("WeaponEffects");
    r.add<CameraControl>("CameraControl");
    r.add<AmmoPickup>("AmmoPickup");
    r.add<AutoFire>("AutoFire");
    r.add<BodyPartDamage>("BodyPartDamage");
    r.add<BreakableObject>("BreakableObject");
    r.add<FallingFruit>("FallingFruit");
    r.add<ExplosiveObject>("ExplosiveObject");
    r.add<Mine>("Mine");
    r.add<FadingDecal>("FadingDecal");
    r.add<StuckArrow>("StuckArrow");
}

// Leaves the engine untouched: the kit's shared state (hooks, the list of live pools, static
// settings) belongs to the process and comes from static initialisers or first use.
void installShooterKit(Engine&) {}

}  // namespace pounce
