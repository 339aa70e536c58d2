#pragma once
// What a header that declares a component needs for its describe function and its fields:
// the builders declared (not defined), references, events, assets and the vector types. The
// file that defines describe includes engine/registry.h, the whole machinery; every other file
// that only uses the component stays clear of it.
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/event.h"
#include "engine/ref.h"

namespace pounce {

// Declares a component's fields, statics and handlers: `static void describe(TypeBuilder<T>&)`.
template <class T>
class TypeBuilder;
// Declares a plain record's fields: `static void describe(RecordBuilder<R>&)`.
template <class R>
class RecordBuilder;

}  // namespace pounce
