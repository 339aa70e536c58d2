/*
 * Draws the shadow-casting models of a frame as depth only, one instanced draw for each model in
 * use. A call to draw sorts the frame's models into groups by recipe, sets aside those too far off
 * or too many, then poses, uploads and draws group after group. Meshes are built on first use and
 * kept in Impl; the placement and pose buffers are shared by all models and refilled before each
 * draw. The depth target, viewport and depth state are whatever the caller has set up.
 */
#include "view/shadow_map_casters.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <utility>

#include <glm/gtc/type_ptr.hpp>
#include <glm/vec4.hpp>

#include "view/gl.h"
#include "view/gl_program.h"
#include "view/models/recipe.h"
#include "view/pose_stream.h"

namespace pounce::view {

namespace {

// Each copy's parts' matrices for its pose are in uPoses, uPartCount of them a copy.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec4 aCorner;
layout(location = 1) in mat4 iModel;
uniform mat4 uViewProjection;
uniform samplerBuffer uPoses;
uniform int uPartCount;
void main() {
    int at = (gl_InstanceID * uPartCount + int(aCorner.w + 0.5)) * 4;
    mat4 part = mat4(texelFetch(uPoses, at), texelFetch(uPoses, at + 1),
                     texelFetch(uPoses, at + 2), texelFetch(uPoses, at + 3));
    gl_Position = uViewProjection * (iModel * part * vec4(aCorner.xyz, 1.0));
}
)";

// No colour is written: the depth test stage stores the depth by itself, so an empty main is
// enough.
const char* const kFragmentShader = R"(#version 330 core
void main() {}
)";

// One model's mesh on the GL side. count is the number of indices, not of corners, and parts holds
// boxes in each part's own space, which draw takes to the world once the pose is known.
struct Corners {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
    std::vector<models::Bounds> parts;
};

// The extent in the world of a box given in a space that `m` takes to the world.
models::Bounds worldBox(const glm::mat4& m, const models::Bounds& box) {
    // Starts inside out, so that the first corner replaces both ends.
    models::Bounds out{glm::vec3(1e30f), glm::vec3(-1e30f)};
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the corner: i = 5 is binary 101, so it takes max.x, min.y and max.z.
        // All eight are needed, since a turned box may reach its extreme at any of them.
        const glm::vec3 corner((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                               (i & 4) ? box.max.z : box.min.z);
        const glm::vec3 p = glm::vec3(m * glm::vec4(corner, 1.0f));
        out.min = glm::min(out.min, p);
        out.max = glm::max(out.max, p);
    }
    return out;
}

}  // namespace

struct ShadowCasters::Impl {
    GLuint program = 0;
    GLint uViewProjection = -1, uPoses = -1, uPartCount = -1;
    GLuint instanceBuffer = 0, poseBuffer = 0, poseTexture = 0;
    // Keyed by the recipe's address, so a recipe must stay where it is, unchanged, for as long as
    // its mesh is used.
    std::map<const models::ModelRecipe*, Corners> meshes;
    // This frame's copies by model, kept between frames for their room.
    std::map<const models::ModelRecipe*, std::vector<const WorldModel*>> groups;
    // Refilled for each model: one placement a copy and poseSlots matrices a copy, in the same
    // order of copies, since gl_InstanceID steps through both.
    std::vector<glm::mat4> placements, poses;
    std::vector<std::pair<float, const WorldModel*>> animated;  // by distance from the focus

    // Returns the model's mesh, building and uploading it the first time. The reference stays good
    // while other models are added, as a std::map does not move its entries.
    const Corners& cornersFor(const models::ModelRecipe& model) {
        auto it = meshes.find(&model);
        if (it != meshes.end()) return it->second;
        const models::CornerMesh mesh =
            models::cornerMesh(models::buildShadowMesh(model), model.parts.size());
        Corners c;
        c.parts = mesh.parts;
        c.count = static_cast<GLsizei>(mesh.indices.size());
        glGenVertexArrays(1, &c.vao);
        glGenBuffers(1, &c.vbo);
        glGenBuffers(1, &c.ebo);
        glBindVertexArray(c.vao);
        glBindBuffer(GL_ARRAY_BUFFER, c.vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.corners.size() * sizeof(glm::vec4)),
                     mesh.corners.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(glm::vec4), nullptr);
        // The index buffer binding belongs to the vertex array, so it must be made while c.vao is
        // bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, c.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        // The vertex array remembers this buffer by name for the four columns of iModel, so
        // instanceBuffer has to exist before any mesh is built and must keep its name afterwards.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        for (GLuint column = 0; column < 4; ++column) {
            glEnableVertexAttribArray(1 + column);
            glVertexAttribPointer(1 + column, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                                  reinterpret_cast<void*>(column * sizeof(glm::vec4)));
            // Moves on once a copy rather than once a corner.
            glVertexAttribDivisor(1 + column, 1);
        }
        glBindVertexArray(0);
        return meshes.emplace(&model, std::move(c)).first->second;
    }
};

ShadowCasters::ShadowCasters() : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.program = linkProgram(kVertexShader, kFragmentShader, "shadow caster");
    m.uViewProjection = glGetUniformLocation(m.program, "uViewProjection");
    m.uPoses = glGetUniformLocation(m.program, "uPoses");
    m.uPartCount = glGetUniformLocation(m.program, "uPartCount");
    glGenBuffers(1, &m.instanceBuffer);
    glGenBuffers(1, &m.poseBuffer);
    glGenTextures(1, &m.poseTexture);
}

// Defined here because unique_ptr needs the whole of Impl to destroy it. Impl has no destructor of
// its own, so the GL objects are deleted by hand first.
ShadowCasters::~ShadowCasters() {
    for (auto& [model, c] : impl_->meshes) {
        glDeleteBuffers(1, &c.vbo);
        glDeleteBuffers(1, &c.ebo);
        glDeleteVertexArrays(1, &c.vao);
    }
    glDeleteBuffers(1, &impl_->instanceBuffer);
    glDeleteBuffers(1, &impl_->poseBuffer);
    glDeleteTextures(1, &impl_->poseTexture);
    glDeleteProgram(impl_->program);
}

void ShadowCasters::draw(const WorldFrame& frame, glm::vec3 focus, float reach,
                         const glm::mat4& sunViewProjection, std::vector<models::Bounds>& extents,
                         std::vector<const WorldModel*>& leftOut) {
    if (frame.models.empty()) return;
    Impl& m = *impl_;
    glUseProgram(m.program);
    glUniformMatrix4fv(m.uViewProjection, 1, GL_FALSE, glm::value_ptr(sunViewProjection));
    glUniform1i(m.uPoses, 0);
    // Empties the lists but keeps the keys, and drops last frame's pointers before anything can
    // read them.
    for (auto& [model, copies] : m.groups)
        copies.clear();
    m.animated.clear();
    for (const WorldModel& w : frame.models) {
        if (!w.model) continue;
        const glm::vec3 at(w.placement[3]);
        // A square test, not a round one: with a reach of 20, a model 15 m off along both axes is
        // in, though it stands about 21 m away.
        if (std::abs(at.x - focus.x) > reach || std::abs(at.z - focus.z) > reach)
            leftOut.push_back(&w);
        else if (w.clip)
            m.animated.push_back({glm::length(glm::vec2(at.x - focus.x, at.z - focus.z)), &w});
        else
            m.groups[w.model].push_back(&w);
    }
    // The nearest of a crowd, the same ones from one frame to the next while it stands still.
    std::stable_sort(m.animated.begin(), m.animated.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // With 15 animated models in reach, the first 12 join the groups and the other 3 go to
    // leftOut.
    for (std::size_t i = 0; i < m.animated.size(); ++i)
        if (i < kMostAnimatedCasters)
            m.groups[m.animated[i].second->model].push_back(m.animated[i].second);
        else
            leftOut.push_back(m.animated[i].second);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_BUFFER, m.poseTexture);
    for (const auto& [key, copies] : m.groups) {
        // A model seen in an earlier frame but not in this one still has a key here.
        if (copies.empty()) continue;
        const models::ModelRecipe& model = *key;
        const Corners& c = m.cornersFor(model);
        const std::size_t partCount = poseSlots(model);
        m.placements.clear();
        m.poses.clear();
        for (const WorldModel* w : copies) {
            const std::vector<glm::mat4> parts = models::pose(model, w->clip, w->time);
            for (std::size_t i = 0; i < partCount; ++i) {
                // Missing parts are filled with the identity so that each copy takes exactly
                // partCount matrices. The shader relies on that stride: with 3 parts, part 1 of
                // copy 2 starts at texel (2 * 3 + 1) * 4 = 28.
                const glm::mat4 part = i < parts.size() ? parts[i] : glm::mat4(1.0f);
                m.poses.push_back(part);
                // Part by part: a reaching arm or a swung tail shades its own patch of ground.
                if (i < c.parts.size() && c.parts[i].min.x <= c.parts[i].max.x)
                    extents.push_back(worldBox(w->placement * part, c.parts[i]));
            }
            m.placements.push_back(w->placement);
        }
        // These buffers serve one model after another, so a model's data must go up before its own
        // draw and after the draw of the one before.
        streamPoses(m.poseBuffer, m.poses);
        streamCopies(m.instanceBuffer, m.placements);
        glUniform1i(m.uPartCount, static_cast<GLint>(partCount));
        glBindVertexArray(c.vao);
        glDrawElementsInstanced(GL_TRIANGLES, c.count, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(copies.size()));
    }
    glBindBuffer(GL_TEXTURE_BUFFER, 0);
    glBindTexture(GL_TEXTURE_BUFFER, 0);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace pounce::view
