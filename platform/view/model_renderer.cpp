#include "view/model_renderer.h"

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "view/gl.h"
#include "view/gl_program.h"
#include "view/models/model_mesh.h"
#include "view/models/recipe.h"

namespace pounce::view {

namespace {

const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
layout(location = 3) in vec3 aPatternColor;
layout(location = 4) in float aPart;
layout(location = 5) in float aPattern;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat4 uParts[40];
uniform vec3 uSun;
uniform vec4 uFlash;
out vec3 vColor;
out vec3 vPatternColor;
out vec3 vLocal;
flat out int vPattern;
void main() {
    mat4 m = uModel * uParts[int(aPart + 0.5)];
    vec3 n = normalize(mat3(m) * aNormal);
    // A warm sun and a soft sky-blue fill from above, per vertex: under software GL every
    // pixel's work counts.
    float sun = max(dot(n, -uSun), 0.0);
    vec3 light = vec3(0.42, 0.45, 0.52) + vec3(0.62, 0.58, 0.50) * sun + 0.08 * max(n.y, 0.0);
    vColor = mix(aColor, uFlash.rgb, uFlash.a) * light;
    vPatternColor = mix(aPatternColor, uFlash.rgb, uFlash.a) * light;
    vLocal = aPosition;
    vPattern = int(aPattern + 0.5);
    gl_Position = uViewProjection * (m * vec4(aPosition, 1.0));
}
)";

const char* const kFragmentShader = R"(#version 330 core
in vec3 vColor;
in vec3 vPatternColor;
in vec3 vLocal;
flat in int vPattern;
out vec4 fragColor;
void main() {
    vec3 c = vColor;
    if (vPattern == 1) {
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

struct Buffer {
    GLuint vao = 0, vbo = 0;
    GLsizei count = 0;
};

Buffer upload(const std::vector<models::ModelVertex>& v) {
    using models::ModelVertex;
    Buffer b;
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.vbo);
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(ModelVertex)), v.data(),
                 GL_STATIC_DRAW);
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
    glBindVertexArray(0);
    b.count = static_cast<GLsizei>(v.size());
    return b;
}

}  // namespace

struct ModelRenderer::Impl {
    GLuint program = 0;
    GLint uModel = -1, uViewProjection = -1, uParts = -1, uSun = -1, uFlash = -1;
    std::map<std::pair<const models::ModelRecipe*, std::string>, Buffer> buffers;

    const Buffer& bufferFor(const models::ModelRecipe& model, const std::string& skin) {
        auto key = std::make_pair(&model, skin);
        auto it = buffers.find(key);
        if (it != buffers.end()) return it->second;
        const auto s = model.skins.find(skin);
        const models::Skin* chosen = s == model.skins.end() ? nullptr : &s->second;
        return buffers.emplace(key, upload(models::buildMesh(model, chosen))).first->second;
    }
};

ModelRenderer::ModelRenderer() : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.program = linkProgram(kVertexShader, kFragmentShader, "model");
    m.uModel = glGetUniformLocation(m.program, "uModel");
    m.uViewProjection = glGetUniformLocation(m.program, "uViewProjection");
    m.uParts = glGetUniformLocation(m.program, "uParts");
    m.uSun = glGetUniformLocation(m.program, "uSun");
    m.uFlash = glGetUniformLocation(m.program, "uFlash");
}

ModelRenderer::~ModelRenderer() {
    for (auto& [key, b] : impl_->buffers) {
        glDeleteBuffers(1, &b.vbo);
        glDeleteVertexArrays(1, &b.vao);
    }
    glDeleteProgram(impl_->program);
}

void ModelRenderer::draw(const WorldFrame& frame, const glm::mat4& viewProjection, glm::vec3 sun) {
    if (frame.models.empty()) return;
    Impl& m = *impl_;
    glUseProgram(m.program);
    glUniformMatrix4fv(m.uViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(m.uSun, 1, glm::value_ptr(sun));
    for (const WorldModel& w : frame.models) {
        if (!w.model) continue;
        const Buffer& b = m.bufferFor(*w.model, w.skin);
        const std::vector<glm::mat4> parts = models::pose(*w.model, w.clip, w.time);
        const GLsizei n =
            static_cast<GLsizei>(std::min<std::size_t>(parts.size(), models::kMaxModelParts));
        glUniformMatrix4fv(m.uParts, n, GL_FALSE, glm::value_ptr(parts[0]));
        glUniformMatrix4fv(m.uModel, 1, GL_FALSE, glm::value_ptr(w.placement));
        const glm::vec4 flash(0.95f, 0.15f, 0.1f, 0.6f * w.flash);
        glUniform4fv(m.uFlash, 1, glm::value_ptr(flash));
        glBindVertexArray(b.vao);
        glDrawArrays(GL_TRIANGLES, 0, b.count);
    }
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace pounce::view
