#include "kits/kit_setup.h"

namespace pounce {

void registerTweenKit() {}
void installTweenKit(Engine&) {}

}  // namespace pounce
