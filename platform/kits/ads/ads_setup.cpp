#include "kits/kit_setup.h"

namespace pounce {

void registerAdsKit() {}
void installAdsKit(Engine&) {}

}  // namespace pounce
