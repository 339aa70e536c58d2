#pragma once

namespace pounce {
// Registers the engine's own component types (widgets, audio, animation, renderer, camera).
void registerEngineTypes();
}  // namespace pounce
