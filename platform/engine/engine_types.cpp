/*
 * Adds the built-in widget, audio, animation, renderer and camera types to the shared registry
 * under string names, which is where event listeners look up the component type they are bound to.
 */
#include "engine/engine_types.h"

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/registry.h"
#include "engine/ui.h"

namespace pounce {

void registerEngineTypes() {
    Registry& r = Registry::instance();
    r.add<Text>("Text");
    r.add<Image>("Image");
    r.add<Slider>("Slider");
    r.add<Toggle>("Toggle");
    r.add<Button>("Button");
    r.add<AudioSource>("AudioSource");
    r.add<Animation>("Animation");
    r.add<Animator>("Animator");
    r.add<Renderer>("Renderer");
    r.add<RectTransform>("RectTransform");
    r.add<DragArea>("DragArea");
    r.add<Camera>("Camera");
}

}  // namespace pounce
