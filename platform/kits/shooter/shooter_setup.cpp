#include "engine/registry.h"
#include "kits/kit_setup.h"
#include "kits/shooter/character_damage.h"

namespace pounce {

void registerShooterKit() {
    Registry::instance().add<CharacterDamage>("CharacterDamage");
}

void installShooterKit(Engine&) {}

}  // namespace pounce
