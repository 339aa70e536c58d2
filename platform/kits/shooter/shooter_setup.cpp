#include "engine/registry.h"
#include "kits/kit_setup.h"
#include "kits/shooter/character_damage.h"
#include "kits/shooter/mouse_look.h"

namespace pounce {

void registerShooterKit() {
    Registry::instance().add<CharacterDamage>("CharacterDamage");
    Registry::instance().add<MouseLook>("MouseLook");
}

void installShooterKit(Engine&) {}

}  // namespace pounce
