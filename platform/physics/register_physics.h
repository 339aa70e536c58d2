#pragma once
// Registers the physics component types with the engine's registry.

namespace pounce {

void registerPhysicsTypes();

}  // namespace pounce
