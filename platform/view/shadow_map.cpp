#include "view/shadow_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "view/gl_program.h"

namespace pounce::view {

namespace {

// How far the box reaches towards and away from the sun from its middle: tall enough for
// anything that stands on a map.
constexpr float kShadowReach = 60.0f;
// The farthest ahead of the camera the box goes, looking along the ground.
constexpr float kFarthestFocus = 40.0f;
// How far past a shadow's hard outline the filtered read still darkens, metres.
constexpr float kSoftEdge = 0.1f;
// The ground is looked up a few centimetres towards the sun, so that it never shades itself and
// paint-thin things lying on it cast nothing.
constexpr float kGroundLift = 0.04f;
constexpr int kShadowUnit = 1;

// A square of ground, darkened by what the map says of it. In shade the sun still lends a little
// (bounce light); towards the box's rim the shadows fade out rather than stop at a line.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
out vec3 vShadow;
void main() {
    vShadow = (uShadowMatrix * vec4(aPosition, 1.0)).xyz;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const kFragmentShader = R"(#version 330 core
in vec3 vShadow;
uniform sampler2DShadow uShadow;
uniform float uAmbient;
uniform float uSunLight;
out vec4 fragColor;
void main() {
    vec2 rim = abs(vShadow.xy * 2.0 - 1.0);
    float fade = smoothstep(0.85, 1.0, max(rim.x, rim.y));
    float sun = mix(mix(0.3, 1.0, texture(uShadow, vShadow)), 1.0, fade);
    fragColor = vec4(vec3((uAmbient + uSunLight * sun) / (uAmbient + uSunLight)), 1.0);
}
)";

}  // namespace

glm::vec3 shadowFocus(const CameraPose& camera, float groundY) {
    const glm::vec3 forward = camera.rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec2 level(forward.x, forward.z);
    const float across = glm::length(level);
    const float height = camera.position.y - groundY;
    float ahead = kFarthestFocus * 0.5f;
    if (forward.y < -1e-3f && height > 0.0f)
        ahead = std::min(height * across / -forward.y, kFarthestFocus);
    const glm::vec2 way = across > 1e-6f ? level / across : glm::vec2(0.0f);
    return {camera.position.x + way.x * ahead, groundY, camera.position.z + way.y * ahead};
}

glm::mat4 sunViewProjection(glm::vec3 focus, glm::vec3 sun) {
    const glm::vec3 towards = glm::normalize(sun);
    const glm::vec3 up =
        std::abs(towards.z) < 0.9f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(1.0f, 0.0f, 0.0f);
    // Turned with the sun, never moved: only the box slides, and by whole texels.
    const glm::mat4 view = glm::lookAtLH(glm::vec3(0.0f), towards, up);
    glm::vec3 at = glm::vec3(view * glm::vec4(focus, 1.0f));
    const float texel = 2.0f * kShadowHalfSize / static_cast<float>(kShadowTexels);
    at.x = std::round(at.x / texel) * texel;
    at.y = std::round(at.y / texel) * texel;
    const glm::mat4 box =
        glm::orthoLH_NO(at.x - kShadowHalfSize, at.x + kShadowHalfSize, at.y - kShadowHalfSize,
                        at.y + kShadowHalfSize, at.z - kShadowReach, at.z + kShadowReach);
    return box * view;
}

std::vector<glm::vec4> shadedGround(const std::vector<models::Bounds>& extents, float groundY,
                                    glm::vec3 focus, glm::vec3 sun) {
    std::vector<glm::vec4> out;
    const glm::vec3 towards = glm::normalize(sun);
    if (towards.y > -1e-3f) return out;  // a sun at or below the horizon shades nothing here
    // The squares of the box, counted from a corner on whole metres so that they stay put.
    const int side = static_cast<int>(std::ceil(2.0f * kShadowHalfSize / kShadeCell)) + 1;
    const float x0 = std::floor((focus.x - kShadowHalfSize) / kShadeCell) * kShadeCell;
    const float z0 = std::floor((focus.z - kShadowHalfSize) / kShadeCell) * kShadeCell;
    std::vector<unsigned char> marked(static_cast<std::size_t>(side * side), 0);
    for (const models::Bounds& b : extents) {
        if (b.max.y < groundY) continue;  // below the ground
        glm::vec2 lo(1e30f), hi(-1e30f);
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 corner((i & 1) ? b.max.x : b.min.x,
                                   std::max((i & 2) ? b.max.y : b.min.y, groundY),
                                   (i & 4) ? b.max.z : b.min.z);
            // Where the sun's ray through this corner meets the ground.
            const glm::vec3 hit = corner + towards * ((corner.y - groundY) / -towards.y);
            lo = glm::min(lo, glm::vec2(hit.x, hit.z));
            hi = glm::max(hi, glm::vec2(hit.x, hit.z));
        }
        if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) ||
            !std::isfinite(hi.y))
            continue;
        // Clamped before it becomes a whole number: a shadow reaching far off stays in range.
        const auto cell = [side](float v, float origin) {
            return static_cast<int>(std::clamp(std::floor((v - origin) / kShadeCell), 0.0f,
                                               static_cast<float>(side - 1)));
        };
        if (hi.x + kSoftEdge < x0 || hi.y + kSoftEdge < z0 ||
            lo.x - kSoftEdge > x0 + side * kShadeCell || lo.y - kSoftEdge > z0 + side * kShadeCell)
            continue;  // outside the box
        const int cx0 = cell(lo.x - kSoftEdge, x0), cx1 = cell(hi.x + kSoftEdge, x0);
        const int cz0 = cell(lo.y - kSoftEdge, z0), cz1 = cell(hi.y + kSoftEdge, z0);
        for (int z = cz0; z <= cz1; ++z)
            for (int x = cx0; x <= cx1; ++x)
                marked[static_cast<std::size_t>(z * side + x)] = 1;
    }
    // Runs of marked squares along each row, one rectangle a run.
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side;) {
            if (!marked[static_cast<std::size_t>(z * side + x)]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < side && marked[static_cast<std::size_t>(z * side + x)])
                ++x;
            out.emplace_back(x0 + start * kShadeCell, z0 + z * kShadeCell, x0 + x * kShadeCell,
                             z0 + (z + 1) * kShadeCell);
        }
    return out;
}

ShadowMap::ShadowMap() {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Sixteen bits a texel: a millimetre or two over the box's depth, half the memory to clear.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, kShadowTexels, kShadowTexels, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    // One read compares four texels and blends them: soft edges for the price of one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // Beyond the box the sun shines.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float far[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, far);
    glBindTexture(GL_TEXTURE_2D, 0);

    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));

    program_ = linkProgram(kVertexShader, kFragmentShader, "ground shade");
    uViewProjection_ = glGetUniformLocation(program_, "uViewProjection");
    uShadowMatrix_ = glGetUniformLocation(program_, "uShadowMatrix");
    uShadow_ = glGetUniformLocation(program_, "uShadow");
    uAmbient_ = glGetUniformLocation(program_, "uAmbient");
    uSunLight_ = glGetUniformLocation(program_, "uSunLight");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
    glBindVertexArray(0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "pounce: no sun shadows: the shadow map's framebuffer is %#x\n",
                     status);
        glDeleteFramebuffers(1, &framebuffer_);
        framebuffer_ = 0;
    }
}

ShadowMap::~ShadowMap() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &texture_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
}

void ShadowMap::begin() {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousFramebuffer_);
    glGetIntegerv(GL_VIEWPORT, previousViewport_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, kShadowTexels, kShadowTexels);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
}

void ShadowMap::end() {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer_));
    glViewport(previousViewport_[0], previousViewport_[1], previousViewport_[2],
               previousViewport_[3]);
}

void ShadowMap::shadeGround(const std::vector<glm::vec4>& rectangles, float groundY, glm::vec3 sun,
                            const glm::mat4& viewProjection, const glm::mat4& sunViewProjection,
                            GroundLight light) {
    if (rectangles.empty()) return;
    corners_.clear();
    for (const glm::vec4& r : rectangles) {
        const glm::vec3 a(r.x, groundY, r.y), b(r.z, groundY, r.y), c(r.z, groundY, r.w),
            d(r.x, groundY, r.w);
        for (const glm::vec3& v : {a, b, c, a, c, d})
            corners_.push_back(v);
    }
    const glm::mat4 toTexture =
        glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)), glm::vec3(0.5f));
    const glm::mat4 shadowMatrix =
        toTexture * sunViewProjection *
        glm::translate(glm::mat4(1.0f), -glm::normalize(sun) * kGroundLift);
    glUseProgram(program_);
    glUniformMatrix4fv(uViewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniformMatrix4fv(uShadowMatrix_, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
    glUniform1i(uShadow_, kShadowUnit);
    glUniform1f(uAmbient_, light.ambient);
    glUniform1f(uSunLight_, light.sun);
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // What is under it times the shade.
    glEnable(GL_BLEND);
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners_.size() * sizeof(glm::vec3)),
                 corners_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(corners_.size()));
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
    glUseProgram(0);
}

}  // namespace pounce::view
