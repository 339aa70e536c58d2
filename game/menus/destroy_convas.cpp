#include "game/menus/destroy_convas.h"

#include "engine/animation.h"
#include "engine/engine.h"
#include "engine/registry.h"

namespace pounce::game {

void DestroyConvas::update() {
    if (!anim || anim->enabled()) return;
    if (convas) convas->SetActive(false);
    // Repeats on later frames would not move the first removal time, so one is enough.
    if (removalScheduled_) return;
    removalScheduled_ = true;
    Object::Destroy(&gameObject(), 7.0f);
}

void DestroyConvas::describe(TypeBuilder<DestroyConvas>& t) {
    t.field("convas", &DestroyConvas::convas).field("anim", &DestroyConvas::anim);
}

}  // namespace pounce::game
