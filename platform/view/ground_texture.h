#pragma once
// A map's ground as a picture that tiles: the generator's texture the map's look names, repeated
// every `tile` metres of the look; without it, one painted once on the CPU from the look's colours
// and pattern (sand ripples, snow drifts, concrete slabs), every kGroundTile metres. Drawing it
// is then one texture read a pixel, which the software renderer can afford over a whole screen.
#include <cstdint>
#include <vector>

#include "view/models/library.h"
#include "view/pictures.h"

namespace pounce::view {

constexpr float kGroundTile = 16.0f;  // metres one picture covers
constexpr int kGroundPixels = 256;    // its side

// RGBA, row by row, kGroundPixels square; the same look gives the same pixels.
std::vector<std::uint8_t> paintGround(const models::MapLook& look);

// The generator's texture for the look, from the window's pictures; null when the look names none
// or it was not made (the caller paints one).
const Picture* madeGround(const models::MapLook& look);

}  // namespace pounce::view
