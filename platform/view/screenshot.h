#pragma once
// Pixels of the window's framebuffer to a PNG file.
#include <string>

#include <glm/vec2.hpp>

namespace pounce::view {

// Reads the current draw buffer (viewport pixels) and writes it top row first; false with
// `error` set when the file cannot be written.
bool writeScreenshot(const std::string& file, glm::ivec2 size, std::string& error);

}  // namespace pounce::view
