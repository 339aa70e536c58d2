#pragma once
// Registers the navigation component types with the engine's registry.

namespace pounce {

void registerNavigationTypes();

}  // namespace pounce
