/*
 * Draws a frame's models with one instanced call for each combination of recipe, skin and texture.
 * The mesh of a recipe in a skin is built and uploaded the first time it is drawn, then kept until
 * the renderer is destroyed. For each group the copies' placements, flashes and part matrices are
 * streamed into shared buffers, and the vertex shader picks its part's matrix out of a buffer
 * texture. The graphics context must be current for construction, drawing and destruction alike.
 */
#include "view/model_renderer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <glm/gtc/type_ptr.hpp>
#include <glm/vec4.hpp>

#include "view/gl.h"
#include "view/gl_program.h"
#include "view/models/model_mesh.h"
#include "view/models/recipe.h"
#include "view/pictures.h"
#include "view/pose_stream.h"

namespace pounce::view {

namespace {

// The part and pattern numbers arrive as floats, so 0.5 is added before truncating to get the
// nearest whole number. A matrix fills four texels, one a column: with 10 parts a copy, part 3 of
// copy 2 starts at texel (2 * 10 + 3) * 4 = 92. gl_InstanceID counts from 0 in each draw, so a
// group's poses must start at the front of the buffer.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
layout(location = 3) in vec3 aPatternColor;
layout(location = 4) in float aPart;
layout(location = 5) in float aPattern;
// Per copy: where it stands and its hit flash; its parts' matrices for its pose are in uPoses,
// uPartCount of them a copy, one after the other.
layout(location = 6) in mat4 iModel;
layout(location = 10) in vec4 iFlash;
layout(location = 11) in vec2 aUv;
layout(location = 12) in float aFur;
uniform mat4 uViewProjection;
uniform samplerBuffer uPoses;
uniform int uPartCount;
uniform vec3 uSun;
uniform int uSkinned;
out vec3 vColor;
out vec3 vPatternColor;
out vec3 vLocal;
flat out int vPattern;
void main() {
    int at = (gl_InstanceID * uPartCount + int(aPart + 0.5)) * 4;
    mat4 part = mat4(texelFetch(uPoses, at), texelFetch(uPoses, at + 1),
                     texelFetch(uPoses, at + 2), texelFetch(uPoses, at + 3));
    mat4 m = iModel * part;
    vec3 n = normalize(mat3(m) * aNormal);
    // A warm sun and a soft sky-blue fill from above, per vertex: under software GL every
    // pixel's work counts.
    float sun = max(dot(n, -uSun), 0.0);
    vec3 light = vec3(0.42, 0.45, 0.52) + vec3(0.62, 0.58, 0.50) * sun + 0.08 * max(n.y, 0.0);
    vColor = mix(aColor, iFlash.rgb, iFlash.a) * light;
    vPatternColor = mix(aPatternColor, iFlash.rgb, iFlash.a) * light;
    vLocal = aPosition;
    vPattern = int(aPattern + 0.5);
    if (uSkinned != 0 && aFur > 0.5) {
        // Fur in its skin's texture: the picture times the light, plus the flash. The pattern's
        // own varyings carry it, so that the texture costs each pixel no more to interpolate.
        vColor = iFlash.rgb * iFlash.a * light;
        vPatternColor = (1.0 - iFlash.a) * light;
        vLocal = vec3(aUv, 0.0);
        vPattern = 3;
    }
    gl_Position = uViewProjection * (m * vec4(aPosition, 1.0));
}
)";

// Patterns are worked out from the position before posing, so they stay fixed to a part as it
// moves. Stripes repeat 7 times per unit of z, and the second colour takes the last 38% of each
// band: at x = y = 0, z = 0.05 gives 0.35, the base colour, and z = 0.1 gives 0.7, a stripe. Any
// pattern number not tested for leaves the plain colour.
const char* const kFragmentShader = R"(#version 330 core
in vec3 vColor;
in vec3 vPatternColor;
in vec3 vLocal;
flat in int vPattern;
uniform sampler2D uSkin;
out vec4 fragColor;
void main() {
    vec3 c = vColor;
    if (vPattern == 3) {
        c = texture(uSkin, vLocal.xy).rgb * vPatternColor + vColor;
    } else if (vPattern == 1) {
        // Tabby stripes: bands across the body, a little wavy.
        float band = fract(vLocal.z * 7.0 + vLocal.y * 2.0 + sin(vLocal.x * 14.0) * 0.25);
        c = mix(c, vPatternColor, step(0.62, band));
    } else if (vPattern == 2) {
        // Calico: large soft-edged patches of the second colour and of black.
        vec3 p = vLocal * 7.0;
        float a = sin(p.x + 1.3) * sin(p.y * 0.9 + 0.4) * sin(p.z * 1.1 + 2.1);
        float b = sin(p.x * 1.2 + 4.0) * sin(p.y + 2.5) * sin(p.z * 0.8 + 0.3);
        if (a > 0.18) c = vPatternColor;
        else if (b > 0.3) c = vColor * 0.18;
    }
    fragColor = vec4(c, 1.0);
}
)";

// Plain GL names: copying one copies no data, and the renderer's destructor frees them.
struct Buffer {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;  // indices
};

// What each copy of a model carries into the draw beside its pose.
struct Instance {
    // The field order is a contract with upload, which reads this struct as five vec4s: the
    // matrix's four columns, then the flash.
    glm::mat4 placement;
    glm::vec4 flash;
};

// Indexed: under software GL every corner run through the vertex shader counts.
Buffer upload(const models::IndexedMesh& mesh, GLuint instances) {
    using models::ModelVertex;
    const std::vector<ModelVertex>& v = mesh.vertices;
    Buffer b;
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.vbo);
    glGenBuffers(1, &b.ebo);
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(ModelVertex)), v.data(),
                 GL_STATIC_DRAW);
    // The index buffer's binding is stored in the vertex array, so it has to be made while that
    // array is bound; drawing then needs only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    // The pointer call captures whichever buffer is bound to GL_ARRAY_BUFFER at that moment, so
    // the mesh's own buffer must still be bound here.
    auto attribute = [](GLuint index, GLint size, std::size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(ModelVertex),
                              reinterpret_cast<void*>(offset));
    };
    attribute(0, 3, offsetof(ModelVertex, position));
    attribute(1, 3, offsetof(ModelVertex, normal));
    attribute(2, 3, offsetof(ModelVertex, color));
    attribute(3, 3, offsetof(ModelVertex, patternColor));
    attribute(4, 1, offsetof(ModelVertex, part));
    attribute(5, 1, offsetof(ModelVertex, pattern));
    // Locations 6 to 10 belong to the per-copy attributes, so these two continue at 11.
    attribute(11, 2, offsetof(ModelVertex, uv));
    attribute(12, 1, offsetof(ModelVertex, fur));
    // The copies' own attributes, one step a copy, from the renderer's shared instance buffer.
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    // A mat4 attribute takes four locations, one a column: columns 0 to 3 go to 6 to 9, and the
    // flash to 10 at byte offset 64. The vertex array remembers the buffer, not its contents, so
    // new copies can be streamed without setting this up again.
    for (GLuint column = 0; column < 5; ++column) {
        glEnableVertexAttribArray(6 + column);
        glVertexAttribPointer(6 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(column * sizeof(glm::vec4)));
        glVertexAttribDivisor(6 + column, 1);
    }
    glBindVertexArray(0);
    b.count = static_cast<GLsizei>(mesh.indices.size());
    return b;
}

}  // namespace

struct ModelRenderer::Impl {
    GLuint program = 0;
    GLint uViewProjection = -1, uPoses = -1, uPartCount = -1, uSun = -1, uSkin = -1, uSkinned = -1;
    // Keyed by the recipe's address, so a recipe must stay in place as long as the renderer uses
    // it. The texture is left out of the key because it changes what is bound, not the vertices.
    std::map<std::pair<const models::ModelRecipe*, std::string>, Buffer> buffers;
    // Streamed each draw: the copies' placements and flashes, and their poses as a buffer texture.
    GLuint instanceBuffer = 0, poseBuffer = 0, poseTexture = 0;
    // Reads the fur's texture smoothed where a model is small on the screen: its stripes would
    // shimmer otherwise.
    GLuint furSampler = 0;
    // This frame's copies, by model, skin and texture: one draw each. Kept between frames for
    // their room.
    std::map<std::tuple<const models::ModelRecipe*, std::string, std::string>,
             std::vector<const WorldModel*>>
        groups;
    // Scratch lists, refilled for each group.
    std::vector<Instance> instances;
    std::vector<glm::mat4> poses;

    // The reference stays valid while more meshes are added, since a std::map does not move its
    // entries.
    const Buffer& bufferFor(const models::ModelRecipe& model, const std::string& skin) {
        auto key = std::make_pair(&model, skin);
        auto it = buffers.find(key);
        if (it != buffers.end()) return it->second;
        // A skin name the recipe lacks gives a null skin to the mesh builder, and the result is
        // still cached under that name.
        const auto s = model.skins.find(skin);
        const models::Skin* chosen = s == model.skins.end() ? nullptr : &s->second;
        return buffers
            .emplace(key,
                     upload(models::indexMesh(models::buildMesh(model, chosen)), instanceBuffer))
            .first->second;
    }
};

ModelRenderer::ModelRenderer() : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.program = linkProgram(kVertexShader, kFragmentShader, "model");
    m.uViewProjection = glGetUniformLocation(m.program, "uViewProjection");
    m.uPoses = glGetUniformLocation(m.program, "uPoses");
    m.uPartCount = glGetUniformLocation(m.program, "uPartCount");
    m.uSun = glGetUniformLocation(m.program, "uSun");
    m.uSkin = glGetUniformLocation(m.program, "uSkin");
    m.uSkinned = glGetUniformLocation(m.program, "uSkinned");
    // The instance buffer's name must exist before the first upload, which records it in the
    // mesh's vertex array.
    glGenBuffers(1, &m.instanceBuffer);
    glGenBuffers(1, &m.poseBuffer);
    glGenTextures(1, &m.poseTexture);
    // A sampler object overrides the filtering and wrapping of the texture on its unit, so the
    // pictures' own settings stay untouched.
    glGenSamplers(1, &m.furSampler);
    glSamplerParameteri(m.furSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glSamplerParameteri(m.furSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(m.furSampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(m.furSampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

ModelRenderer::~ModelRenderer() {
    for (auto& [key, b] : impl_->buffers) {
        glDeleteBuffers(1, &b.vbo);
        glDeleteBuffers(1, &b.ebo);
        glDeleteVertexArrays(1, &b.vao);
    }
    glDeleteBuffers(1, &impl_->instanceBuffer);
    glDeleteBuffers(1, &impl_->poseBuffer);
    glDeleteTextures(1, &impl_->poseTexture);
    glDeleteSamplers(1, &impl_->furSampler);
    glDeleteProgram(impl_->program);
}

// The sun is the direction its light travels: the shader takes the dot product with its negative
// and does not normalise it, so it should have length 1.
void ModelRenderer::draw(const WorldFrame& frame, const glm::mat4& viewProjection, glm::vec3 sun) {
    if (frame.models.empty()) return;
    Impl& m = *impl_;
    glUseProgram(m.program);
    glUniformMatrix4fv(m.uViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(m.uSun, 1, glm::value_ptr(sun));
    // The two samplers differ in type, and GL refuses a draw in which they share a unit, so they
    // are kept apart even when no skin is used.
    glUniform1i(m.uPoses, 0);
    glUniform1i(m.uSkin, 1);
    glBindSampler(1, m.furSampler);
    Pictures* pictures = activePictures();
    // The lists hold pointers into the previous frame's models, so they are emptied before
    // anything reads them.
    for (auto& [key, copies] : m.groups)
        copies.clear();
    for (const WorldModel& w : frame.models)
        if (w.model) m.groups[{w.model, w.skin, w.texture}].push_back(&w);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_BUFFER, m.poseTexture);
    // Every copy of one model in one skin is one draw, each with its own pose.
    for (const auto& [key, copies] : m.groups) {
        // A group outlives the frame that made it, so one with no copies now is passed over.
        if (copies.empty()) continue;
        const models::ModelRecipe& model = *std::get<0>(key);
        const Buffer& b = m.bufferFor(model, std::get<1>(key));
        // The number of matrices each copy occupies; the same figure goes to the shader as its
        // stride.
        const std::size_t partCount = poseSlots(model);
        m.instances.clear();
        m.poses.clear();
        for (const WorldModel* w : copies) {
            const std::vector<glm::mat4> parts = models::pose(model, w->clip, w->time);
            // Each copy must fill exactly partCount slots, or every later copy would read shifted
            // matrices. With 8 slots and 6 posed parts, the last two become identity.
            for (std::size_t i = 0; i < partCount; ++i)
                m.poses.push_back(i < parts.size() ? parts[i] : glm::mat4(1.0f));
            // Pushed in the same order as the poses, so that both share one instance number. A
            // full flash of 1 mixes in 60% red.
            m.instances.push_back({w->placement, glm::vec4(0.95f, 0.15f, 0.1f, 0.6f * w->flash)});
        }
        // The groups share these buffers, so each group is drawn before the next one overwrites
        // them.
        streamPoses(m.poseBuffer, m.poses);
        streamCopies(m.instanceBuffer, m.instances);
        glUniform1i(m.uPartCount, static_cast<GLint>(partCount));
        // The fur wears the texture its renderer draws with where it was made, else the model's
        // own (a crate's planks).
        const Picture* skin = nullptr;
        // The first name with a picture wins; an empty or unknown one falls through to the next.
        for (const std::string* texture : {&std::get<2>(key), &model.texture})
            if (!skin && pictures && !texture->empty()) skin = pictures->texture(*texture);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, skin ? skin->texture : 0);
        // Unit 0 must be active again when the loop ends, as the pose texture is unbound there.
        glActiveTexture(GL_TEXTURE0);
        glUniform1i(m.uSkinned, skin ? 1 : 0);
        glBindVertexArray(b.vao);
        glDrawElementsInstanced(GL_TRIANGLES, b.count, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(copies.size()));
    }
    glBindBuffer(GL_TEXTURE_BUFFER, 0);
    glBindTexture(GL_TEXTURE_BUFFER, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Left bound, the sampler would go on overriding the settings of whatever texture is next used
    // on unit 1.
    glBindSampler(1, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace pounce::view
