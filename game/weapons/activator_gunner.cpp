/*
 * Publishes the active weapon object's name, comparing first so that the shared string is assigned
 * only when the name differs.
 */
#include "game/weapons/activator_gunner.h"

#include "engine/game_object.h"
#include "engine/registry.h"

namespace pounce::game {

void activatorGunner::update() {
    const std::string& name = gameObject().name();
    if (gameObject().activeInHierarchy() && (!Weapon_Name || *Weapon_Name != name))
        Weapon_Name = name;
}

void activatorGunner::describe(TypeBuilder<activatorGunner>& t) {
    t.staticField("Weapon_Name", &activatorGunner::Weapon_Name);
}

}  // namespace pounce::game
