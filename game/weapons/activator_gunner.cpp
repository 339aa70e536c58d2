/*
 * While a weapon object is active, copies its name into the shared static, assigning only on
 * change.
 */
#include "game/weapons/activator_gunner.h"

#include "engine/game_object.h"

namespace pounce::game {

void activatorGunner::update() {
    const std::string& name = gameObject().name();
    if (gameObject().activeInHierarchy() && (!Weapon_Name || *Weapon_Name != name))
        Weapon_Name = name;
}

}  // namespace pounce::game
