#pragma once
// The Recast half of a build: geometry in, Detour tile data out (private to navigation).
#include <string>

#include "navigation/core/nav_types.h"

namespace pounce::nav {

struct TileData {
    unsigned char* data = nullptr;  // owned by whoever takes it (dtFree otherwise)
    int size = 0;
};

// False (with the reason in `error`) when there is nothing to walk on.
bool buildTile(const BuildInput& input, const BuildSettings& settings, TileData& out,
               std::string& error);

}  // namespace pounce::nav
