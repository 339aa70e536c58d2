#include "view/palette.h"

#include <array>
#include <cstdint>

#include "engine/assets.h"

namespace pounce::view {

namespace {

// Saturated enough to tell apart on a sandy or snowy ground, none close to the UI's greys.
constexpr std::array<glm::vec4, 12> kPalette{{
    {0.86f, 0.24f, 0.22f, 1.0f},  // red
    {0.22f, 0.56f, 0.86f, 1.0f},  // blue
    {0.30f, 0.70f, 0.30f, 1.0f},  // green
    {0.62f, 0.36f, 0.78f, 1.0f},  // purple
    {0.92f, 0.62f, 0.16f, 1.0f},  // amber
    {0.16f, 0.70f, 0.68f, 1.0f},  // teal
    {0.80f, 0.36f, 0.56f, 1.0f},  // rose
    {0.95f, 0.85f, 0.20f, 1.0f},  // yellow
    {0.44f, 0.62f, 0.20f, 1.0f},  // olive
    {0.34f, 0.40f, 0.70f, 1.0f},  // indigo
    {0.20f, 0.80f, 0.90f, 1.0f},  // cyan
    {0.55f, 0.85f, 0.25f, 1.0f},  // lime
}};

std::uint32_t fnv1a(std::string_view s) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

}  // namespace

glm::vec4 colorForName(std::string_view name) {
    return kPalette[fnv1a(name) % kPalette.size()];
}

glm::vec4 textureColor(const Texture& texture) {
    return texture.color ? *texture.color : colorForName(texture.name);
}

glm::vec4 spriteColor(const Sprite& sprite) {
    return sprite.color ? *sprite.color : colorForName(sprite.name);
}

std::string_view baseName(std::string_view name) {
    constexpr std::string_view kClone = "(Clone)";
    for (;;) {
        while (!name.empty() && name.back() == ' ')
            name.remove_suffix(1);
        if (name.ends_with(kClone)) {
            name.remove_suffix(kClone.size());
            continue;
        }
        // " (2)": a number in brackets after a space.
        if (name.ends_with(')')) {
            const auto open = name.rfind('(');
            if (open != std::string_view::npos && open > 0 && name[open - 1] == ' ' &&
                open + 2 < name.size() &&
                name.substr(open + 1, name.size() - open - 2).find_first_not_of("0123456789") ==
                    std::string_view::npos) {
                name = name.substr(0, open);
                continue;
            }
        }
        return name;
    }
}

}  // namespace pounce::view
