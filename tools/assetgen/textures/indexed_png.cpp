/*
 * Builds a complete palette PNG in memory, its chunks in the order the format requires: header,
 * palette, optional transparency, pixel data, end. Rows are gathered into one buffer and
 * compressed in a single call. The caller must supply width * height pixels, each a valid palette
 * index.
 */
#include "textures/indexed_png.h"

#include <cstdlib>
#include <string>

// stb's compressor is deterministic: the same picture always gives the same bytes.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace assetgen {

namespace {

// Inverting on entry and exit lets an earlier result be passed back in to continue a checksum; 0
// starts a new one.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // The subtraction gives all ones or all zeros, so the polynomial is applied only when the
        // low bit is set.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(std::vector<std::uint8_t>& out, const char type[4],
           const std::vector<std::uint8_t>& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    // The checksum covers the type and data but not the length, so its start is marked after the
    // length is written.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32(out.data() + start, out.size() - start, 0));
}

}  // namespace

std::vector<std::uint8_t> encodeIndexedPng(const IndexedImage& image) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(image.width));
    put32(header, static_cast<std::uint32_t>(image.height));
    header.insert(header.end(), {8, 3, 0, 0, 0});  // 8-bit indices, palette, no interlace
    chunk(out, "IHDR", header);
    std::vector<std::uint8_t> palette;
    for (const auto& c : image.palette)
        palette.insert(palette.end(), c.begin(), c.end());
    chunk(out, "PLTE", palette);
    // One alpha value covers index 0 alone; entries without one are opaque.
    if (image.firstTransparent) chunk(out, "tRNS", {0});
    // Each row starts with its filter, none: indices do not predict each other.
    std::vector<std::uint8_t> rows;
    // The filter byte adds one to each row: 64 by 64 pixels take 65 * 64 = 4160 bytes.
    rows.reserve(static_cast<std::size_t>((image.width + 1) * image.height));
    for (int y = 0; y < image.height; ++y) {
        rows.push_back(0);
        const auto* row = image.pixels.data() + static_cast<std::size_t>(y * image.width);
        rows.insert(rows.end(), row, row + image.width);
    }
    int packedSize = 0;
    unsigned char* packed =
        stbi_zlib_compress(rows.data(), static_cast<int>(rows.size()), &packedSize, 9);
    chunk(out, "IDAT", std::vector<std::uint8_t>(packed, packed + packedSize));
    STBIW_FREE(packed);
    chunk(out, "IEND", {});
    return out;
}

}  // namespace assetgen
