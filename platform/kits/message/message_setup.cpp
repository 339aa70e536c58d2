/*
 * Registers the label component and adds the message system, which Show() and the component look
 * up on each call.
 */
#include "engine/engine.h"
#include "engine/registry.h"
#include "kits/kit_setup.h"
#include "kits/message/screen_message.h"

namespace pounce {

void registerMessageKit() {
    Registry::instance().add<OnScreenMessage>("OnScreenMessage");
}

void installMessageKit(Engine& engine) {
    engine.addSystem(std::make_unique<MessageSystem>());
}

}  // namespace pounce
