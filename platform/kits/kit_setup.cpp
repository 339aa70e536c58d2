#include "kits/kit_setup.h"

#include "engine/engine.h"
#include "engine/engine_types.h"
#include "kits/virtual_input/virtual_input.h"

namespace pounce {

void registerPlatformTypes() {
    registerEngineTypes();
    // physics and navigation types: pending
    registerAdsKit();
    registerUiAnimKit();
    registerTweenKit();
    registerEnemyAiKit();
    registerShooterKit();
    registerMessageKit();
}

void installPlatform(Engine& engine) {
    // physics and navigation systems: pending
    engine.addSystem(std::make_unique<VirtualInputSystem>());
    installAdsKit(engine);
    installUiAnimKit(engine);
    installTweenKit(engine);
    installEnemyAiKit(engine);
    installShooterKit(engine);
    installMessageKit(engine);
}

}  // namespace pounce
