#include "kits/kit_setup.h"

namespace pounce {

void registerMessageKit() {}
void installMessageKit(Engine&) {}

}  // namespace pounce
