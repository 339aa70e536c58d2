#pragma once
// Colours for things the scene gives no colour: a texture or sprite's own colour where its asset
// names one, otherwise a colour chosen by name, the same on every run and every machine.
#include <string_view>

#include <glm/vec4.hpp>

namespace pounce {
struct Texture;
struct Sprite;
}  // namespace pounce

namespace pounce::view {

// One of a palette of well-separated colours, picked by a stable hash of the name.
glm::vec4 colorForName(std::string_view name);
glm::vec4 textureColor(const Texture& texture);
glm::vec4 spriteColor(const Sprite& sprite);
// An object's name without the marks copies get ("Brute(Clone)", "Rock (2)").
std::string_view baseName(std::string_view objectName);

}  // namespace pounce::view
