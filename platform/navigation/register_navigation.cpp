/*
 * Makes the navigation components known to the engine's registry under the names they are looked
 * up by.
 */
#include "navigation/register_navigation.h"

#include "engine/registry.h"
#include "navigation/nav_mesh_agent.h"
#include "navigation/nav_mesh_settings.h"

namespace pounce {

void registerNavigationTypes() {
    Registry& r = Registry::instance();
    r.add<NavMeshSettings>("NavMeshSettings");
    r.add<NavMeshAgent>("NavMeshAgent");
}

}  // namespace pounce
