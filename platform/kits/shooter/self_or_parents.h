#pragma once
// The shooter kit finds whom an object belongs to by climbing its parents: the character of a
// struck limb, the player of a weapon or of a collider that walked into a pick-up.
#include "engine/game_object.h"

namespace pounce {

// The first T on `object` or, failing that, on its nearest parent that has one; null when none
// has. T is a component type or an interface that components implement; components being
// removed do not count.
template <class T>
T* inSelfOrParents(GameObject& object) {
    for (GameObject* o = &object; o; o = o->parent())
        if (T* found = o->getComponent<T>()) return found;
    return nullptr;
}

}  // namespace pounce
