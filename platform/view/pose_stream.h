#pragma once
// What the model passes (the shaded draw and the shadow casters) stream to the GPU each frame for
// one instanced draw: every copy's part matrices, read by the vertex shader as uPoses, and its
// per-copy data.
#include <cstddef>
#include <vector>

#include <glm/mat4x4.hpp>

#include "view/gl.h"
#include "view/models/recipe.h"

namespace pounce::view {

// The matrices a copy of `model` takes in the pose buffer: one per part drawn, at least one.
std::size_t poseSlots(const models::ModelRecipe& model);

// Writes `poses` into `buffer` and makes it the store of the buffer texture bound to
// GL_TEXTURE_BUFFER.
void streamPoses(GLuint buffer, const std::vector<glm::mat4>& poses);

// Writes the copies' per-copy data into the array buffer `buffer`.
template <class Copy>
void streamCopies(GLuint buffer, const std::vector<Copy>& copies) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(copies.size() * sizeof(Copy)),
                 copies.data(), GL_STREAM_DRAW);
}

}  // namespace pounce::view
