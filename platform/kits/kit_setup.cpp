/*
 * Runs the kits' register and install functions in a fixed order, with engine, physics and
 * navigation types ahead of the kits' types, and the physics and navigation systems ahead of the
 * kits' systems.
 */
#include "kits/kit_setup.h"

#include "engine/engine.h"
#include "engine/engine_types.h"
#include "kits/virtual_input/virtual_input.h"
#include "navigation/navigation_system.h"
#include "navigation/register_navigation.h"
#include "physics/physics_system.h"
#include "physics/register_physics.h"

namespace pounce {

void registerPlatformTypes() {
    registerEngineTypes();
    registerPhysicsTypes();
    registerNavigationTypes();
    registerAdsKit();
    registerUiAnimKit();
    registerTweenKit();
    registerEnemyAiKit();
    registerShooterKit();
    registerMessageKit();
    registerMinimapKit();
}

// The minimap is registered above but has no call here, as its component works from lateUpdate()
// without a system.
void installPlatform(Engine& engine) {
    installPhysics(engine);
    installNavigation(engine);
    engine.addSystem(std::make_unique<VirtualInputSystem>());
    installAdsKit(engine);
    installUiAnimKit(engine);
    installTweenKit(engine);
    installEnemyAiKit(engine);
    installShooterKit(engine);
    installMessageKit(engine);
}

}  // namespace pounce
