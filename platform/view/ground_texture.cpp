#include "view/ground_texture.h"

#include <algorithm>
#include <cmath>

namespace pounce::view {

namespace {

constexpr float kTau = 6.28318530718f;

// Value noise on a lattice of `cells` per side that wraps, so the picture tiles.
float latticeValue(int x, int y, int cells) {
    x = ((x % cells) + cells) % cells;
    y = ((y % cells) + cells) % cells;
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

float noise(float u, float v, int cells) {
    const float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = latticeValue(x0, y0, cells), b = latticeValue(x0 + 1, y0, cells),
                c = latticeValue(x0, y0 + 1, cells), d = latticeValue(x0 + 1, y0 + 1, cells);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

float smoothstep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// How much of the detail colour a point of the tile (u, v from 0 to 1) shows.
float detail(const models::MapLook& look, float u, float v) {
    switch (look.pattern) {
        case models::GroundPattern::Ripples: {
            // Wind ripples that wander, and darker drifts.
            const float r =
                std::sin(kTau * (6.0f * u + 0.35f * std::sin(kTau * v)) + 2.0f * noise(u, v, 8));
            return std::min(1.0f, smoothstep(0.55f, 1.0f, r) * 0.7f + noise(u, v, 2) * 0.35f);
        }
        case models::GroundPattern::Snow: {
            // Soft drifts with a blue shade in their hollows.
            const float d = noise(u, v, 3) * 0.6f + noise(u, v, 11) * 0.4f;
            return smoothstep(0.45f, 0.9f, d);
        }
        case models::GroundPattern::Tiles: {
            // Concrete slabs two metres square and a mottled surface.
            const float gu = std::abs(std::fmod(u * 8.0f, 1.0f) - 0.5f);
            const float gv = std::abs(std::fmod(v * 8.0f, 1.0f) - 0.5f);
            const float joint = std::max(gu, gv) > 0.46f ? 1.0f : 0.0f;
            return std::min(1.0f, noise(u, v, 20) * 0.5f + joint * 0.8f);
        }
        case models::GroundPattern::Plain:
            break;
    }
    // A line every metre, so that movement shows on an even floor.
    const float gu = std::abs(std::fmod(u * kGroundTile, 1.0f) - 0.5f);
    const float gv = std::abs(std::fmod(v * kGroundTile, 1.0f) - 0.5f);
    return std::max(gu, gv) > 0.47f ? 0.6f : 0.0f;
}

}  // namespace

std::vector<std::uint8_t> paintGround(const models::MapLook& look) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(kGroundPixels) * kGroundPixels * 4);
    for (int y = 0; y < kGroundPixels; ++y)
        for (int x = 0; x < kGroundPixels; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / kGroundPixels;
            const float v = (static_cast<float>(y) + 0.5f) / kGroundPixels;
            const float k = detail(look, u, v);
            const glm::vec3 c = look.ground + (look.groundDetail - look.ground) * k;
            std::uint8_t* p = &out[(static_cast<std::size_t>(y) * kGroundPixels + x) * 4];
            for (int i = 0; i < 3; ++i)
                p[i] = static_cast<std::uint8_t>(std::lround(std::clamp(c[i], 0.0f, 1.0f) * 255));
            p[3] = 255;
        }
    return out;
}

const Picture* madeGround(const models::MapLook& look) {
    Pictures* pictures = activePictures();
    return pictures && !look.texture.empty() ? pictures->texture(look.texture) : nullptr;
}

}  // namespace pounce::view
