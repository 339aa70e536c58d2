#include "kits/kit_setup.h"

namespace pounce {

void registerShooterKit() {}
void installShooterKit(Engine&) {}

}  // namespace pounce
