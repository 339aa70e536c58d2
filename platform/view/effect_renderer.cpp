/*
 * Turns particles into coloured quads on the CPU each time it draws, and lets the fragment shader
 * cut a disc, ring or streak out of each, without textures. The constructor sets up one program,
 * vertex array and buffer, which draw() reuses for two batches. Smoke is drawn first with ordinary
 * blending, then glow is added on top.
 */
#include "view/effect_renderer.h"

#include <algorithm>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "view/gl.h"
#include "view/gl_program.h"

namespace pounce::view {

namespace {

const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec3 aCorner;  // x, y from -1 to 1; z the shape
uniform mat4 uViewProjection;
out vec4 vColor;
out vec3 vCorner;
void main() {
    vColor = aColor;
    vCorner = aCorner;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The shape number is 0, 1 or 2, so the tests at 0.5 and 1.5 leave room for interpolation error.
// Discs and rings reach zero at radius 1, which leaves the quad's corners empty; a streak fades
// across its width only, so its ends are cut straight.
const char* const kFragmentShader = R"(#version 330 core
in vec4 vColor;
in vec3 vCorner;
out vec4 fragColor;
void main() {
    float r = length(vCorner.xy);
    float a;
    if (vCorner.z < 0.5) a = 1.0 - smoothstep(0.45, 1.0, r);           // a soft disc
    else if (vCorner.z < 1.5) a = smoothstep(0.7, 0.85, r) * (1.0 - smoothstep(0.9, 1.0, r));  // a ring
    else a = 1.0 - abs(vCorner.y);                                        // a streak
    if (a <= 0.01) discard;
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// The attribute pointers in the constructor describe this layout, so a change to the fields needs
// a matching change there.
struct EffectVertex {
    glm::vec3 position;
    glm::vec4 color;
    glm::vec3 corner;
};

// `right` and `up` are half extents: the quad reaches that far to both sides of `c`.
void quad(std::vector<EffectVertex>& out, glm::vec3 c, glm::vec3 right, glm::vec3 up,
          glm::vec4 color, float shape) {
    const EffectVertex v[4] = {{c - right - up, color, {-1, -1, shape}},
                               {c + right - up, color, {1, -1, shape}},
                               {c + right + up, color, {1, 1, shape}},
                               {c - right + up, color, {-1, 1, shape}}};
    // Two triangles sharing the diagonal from corner 0 to corner 2, written out as six vertices
    // because no index buffer is used.
    for (int i : {0, 1, 2, 0, 2, 3})
        out.push_back(v[i]);
}

}  // namespace

struct EffectRenderer::Impl {
    GLuint program = 0, vao = 0, vbo = 0;
    GLint uViewProjection = -1;
    std::vector<EffectVertex> smoke, glow;
};

EffectRenderer::EffectRenderer() : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.program = linkProgram(kVertexShader, kFragmentShader, "effect");
    m.uViewProjection = glGetUniformLocation(m.program, "uViewProjection");
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glBindVertexArray(m.vao);
    // Must be bound before the pointers are set, as each glVertexAttribPointer call records the
    // buffer bound at that time.
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(EffectVertex),
                          reinterpret_cast<void*>(offsetof(EffectVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, sizeof(EffectVertex),
                          reinterpret_cast<void*>(offsetof(EffectVertex, corner)));
    glBindVertexArray(0);
}

EffectRenderer::~EffectRenderer() {
    glDeleteBuffers(1, &impl_->vbo);
    glDeleteVertexArrays(1, &impl_->vao);
    glDeleteProgram(impl_->program);
}

void EffectRenderer::draw(const std::vector<Particle>& particles, const CameraPose& camera,
                          const glm::mat4& viewProjection) {
    if (particles.empty()) return;
    Impl& m = *impl_;
    // Clearing keeps the vectors' memory, so later frames seldom allocate.
    m.smoke.clear();
    m.glow.clear();
    const glm::vec3 right = camera.rotation * glm::vec3(1, 0, 0);
    const glm::vec3 up = camera.rotation * glm::vec3(0, 1, 0);
    for (const Particle& p : particles) {
        // The lower bound on life avoids a division by zero. Age 1 of life 4 gives 0.75.
        const float fade = 1.0f - std::clamp(p.age / std::max(p.life, 1e-4f), 0.0f, 1.0f);
        glm::vec4 color = p.color;
        // Glow dims from the start, while smoke holds its full alpha for the first third of its
        // life: a fade of 0.75 gives 1.125, capped at 1, and 0.5 gives 0.75.
        color.a *= p.glow ? fade : std::min(1.0f, fade * 1.5f);
        std::vector<EffectVertex>& out = p.glow ? m.glow : m.smoke;
        const float h = p.size * 0.5f;
        if (p.streak) {
            const glm::vec3 along = p.to - p.position;
            // Perpendicular to both the streak and the line to the camera, so the ribbon shows its
            // width. A streak without length or pointing at the camera has no such direction and
            // takes the camera's right instead.
            glm::vec3 side = glm::cross(along, camera.position - p.position);
            const float l = glm::length(side);
            side = l > 1e-6f ? side / l * h : right * h;
            // Midpoint and half the length, so the quad runs exactly from `position` to `to`.
            quad(out, (p.position + p.to) * 0.5f, along * 0.5f, side, color, 2.0f);
        } else if (p.flat) {
            quad(out, p.position, glm::vec3(h, 0, 0), glm::vec3(0, 0, h), color, 1.0f);
        } else {
            quad(out, p.position, right * h, up * h, color, 0.0f);
        }
    }
    glUseProgram(m.program);
    glUniformMatrix4fv(m.uViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    // Particles are still hidden by nearer solid things, but write no depth, so they don't cut
    // holes in each other. They are drawn in the order given, not sorted by distance.
    glDepthMask(GL_FALSE);
    for (const auto* batch : {&m.smoke, &m.glow}) {
        if (batch->empty()) continue;
        if (batch == &m.glow)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch->size() * sizeof(EffectVertex)),
                     batch->data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch->size()));
    }
    // Depth writes must come back on, or a later glClear would leave the depth buffer untouched.
    glDepthMask(GL_TRUE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace pounce::view
