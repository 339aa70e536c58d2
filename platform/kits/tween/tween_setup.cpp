#include "engine/engine.h"
#include "kits/kit_setup.h"
#include "kits/tween/tween.h"

namespace pounce {

// The tween package has no component of its own: code starts moves through Tween.
void registerTweenKit() {}

void installTweenKit(Engine& engine) {
    engine.addSystem(std::make_unique<TweenSystem>());
}

}  // namespace pounce
