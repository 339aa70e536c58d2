/*
 * Reads RGBA pixels back through OpenGL, turns them upright and has stb write the PNG; the GL
 * context must be current.
 */
#include "view/screenshot.h"

#include <cstring>
#include <vector>

#include <stb_image_write.h>

#include "view/gl.h"

namespace pounce::view {

bool writeScreenshot(const std::string& file, glm::ivec2 size, std::string& error) {
    if (size.x <= 0 || size.y <= 0) {
        error = "the window has no pixels to write";
        return false;
    }
    const std::size_t row = static_cast<std::size_t>(size.x) * 4;
    std::vector<unsigned char> pixels(row * static_cast<std::size_t>(size.y));
    // No padding between rows, so they lie exactly `row` bytes apart. The setting stays in force
    // after the call.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows run bottom up; an image's top down. The picture is opaque whatever alpha says.
    std::vector<unsigned char> flipped(pixels.size());
    // With a height of 3, image rows 0, 1 and 2 come from GL rows 2, 1 and 0.
    for (int y = 0; y < size.y; ++y)
        std::memcpy(&flipped[static_cast<std::size_t>(y) * row],
                    &pixels[static_cast<std::size_t>(size.y - 1 - y) * row], row);
    for (std::size_t i = 3; i < flipped.size(); i += 4)
        flipped[i] = 255;
    if (!stbi_write_png(file.c_str(), size.x, size.y, 4, flipped.data(), static_cast<int>(row))) {
        error = "cannot write the screenshot " + file;
        return false;
    }
    return true;
}

}  // namespace pounce::view
