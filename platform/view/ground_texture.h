#pragma once
// A map's ground as a picture that tiles every kGroundTile metres, painted once on the CPU from
// the map's look (sand ripples, snow drifts, concrete slabs): drawing it is then one texture
// read a pixel, which the software renderer can afford over a whole screen of ground.
#include <cstdint>
#include <vector>

#include "view/models/library.h"

namespace pounce::view {

constexpr float kGroundTile = 16.0f;  // metres one picture covers
constexpr int kGroundPixels = 256;    // its side

// RGBA, row by row, kGroundPixels square; the same look gives the same pixels.
std::vector<std::uint8_t> paintGround(const models::MapLook& look);

}  // namespace pounce::view
