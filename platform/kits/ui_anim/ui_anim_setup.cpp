#include "kits/kit_setup.h"

namespace pounce {

void registerUiAnimKit() {}
void installUiAnimKit(Engine&) {}

}  // namespace pounce
