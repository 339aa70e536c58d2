#include "kits/kit_setup.h"

namespace pounce {

void registerEnemyAiKit() {}
void installEnemyAiKit(Engine&) {}

}  // namespace pounce
