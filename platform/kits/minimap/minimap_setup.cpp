/*
 * Adds the minimap component type to the registry under its name.
 */
#include "engine/registry.h"
#include "kits/kit_setup.h"
#include "kits/minimap/minimap.h"

namespace pounce {

void registerMinimapKit() {
    Registry::instance().add<MiniMap>("MiniMap");
}

}  // namespace pounce
