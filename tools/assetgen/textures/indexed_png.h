#pragma once
// A PNG of palette indices: a few colours a picture, so the textures and icons stay a few
// hundred bytes each. Index 0 may be transparent (icons) or a colour like the others.
#include <array>
#include <cstdint>
#include <vector>

namespace assetgen {

struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::array<std::uint8_t, 3>> palette;  // at most 256
    bool firstTransparent = false;
    std::vector<std::uint8_t> pixels;  // width * height indices, row by row from the top
};

std::vector<std::uint8_t> encodeIndexedPng(const IndexedImage& image);

}  // namespace assetgen
