/*
 * Sizes a model's share of the pose buffer and refills that buffer for shader reads.
 */
#include "view/pose_stream.h"

#include <algorithm>

namespace pounce::view {

std::size_t poseSlots(const models::ModelRecipe& model) {
    // 50 parts give 40 slots, none gives 1.
    return std::max<std::size_t>(1,
                                 std::min<std::size_t>(model.parts.size(), models::kMaxModelParts));
}

void streamPoses(GLuint buffer, const std::vector<glm::mat4>& poses) {
    glBindBuffer(GL_TEXTURE_BUFFER, buffer);
    glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(poses.size() * sizeof(glm::mat4)),
                 poses.data(), GL_STREAM_DRAW);
    // Each matrix spans four texels, one a column.
    glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, buffer);
}

}  // namespace pounce::view
