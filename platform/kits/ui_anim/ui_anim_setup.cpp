/*
 * Registers the panel component by name and gives the engine the system that ends its animations.
 */
#include "engine/engine.h"
#include "engine/registry.h"
#include "kits/kit_setup.h"
#include "kits/ui_anim/ui_panel_anim.h"

namespace pounce {

void registerUiAnimKit() {
    Registry::instance().add<UIPanelAnim>("UIPanelAnim");
}

void installUiAnimKit(Engine& engine) {
    engine.addSystem(std::make_unique<UiAnimSystem>());
}

}  // namespace pounce
