#pragma once
// The view reads the scene every frame, so it finds components through the lists each object
// remembers per type, never by a cast per component.
#include "engine/game_object.h"

namespace pounce::view {

// The first component of type T on `o` that is enabled on an active object, or null.
template <class T>
T* firstEnabled(const GameObject& o) {
    for (T* t : o.componentsOf<T>())
        if (t->isActiveAndEnabled()) return t;
    return nullptr;
}

}  // namespace pounce::view
