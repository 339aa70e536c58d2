#pragma once
// The Recast half of a build: geometry in, Detour tile data out (private to navigation).
#include <string>
#include <string_view>

#include "navigation/core/nav_types.h"

namespace pounce::nav {

struct TileData {
    unsigned char* data = nullptr;  // owned by whoever takes it (dtFree otherwise)
    int size = 0;
};

// How the reason for a build that ran out of memory begins: a fault of the content that asked
// for it, not a level with nothing to walk on.
inline constexpr std::string_view kOutOfMemory = "out of memory";

// False (with the reason in `error`) when the grid the input spans has more than kMaxGridCells
// cells or no cells can hold it: the check a build makes before it allocates.
bool checkBuildSize(const BuildInput& input, const BuildSettings& settings, std::string& error);

// False (with the reason in `error`) when there is nothing to walk on, the grid is too large or
// memory ran out.
bool buildTile(const BuildInput& input, const BuildSettings& settings, TileData& out,
               std::string& error);

}  // namespace pounce::nav
