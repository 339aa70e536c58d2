#pragma once
// The sun's shadows: one small depth picture of the world seen from the sun, over a fixed
// square box around where the camera looks on the ground. What stands in the world is drawn into
// it first; the ground, once drawn, is then darkened where the sun does not reach. Kept cheap
// for software GL: one map, and one filtered read a pixel only on the squares of ground where
// something stands near enough to shade it.
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "view/gl.h"
#include "view/models/model_mesh.h"
#include "view/world_scene.h"

namespace pounce::view {

// The map's side in texels, and the half side of the ground square it covers in metres: 8 cm a
// texel, softened by the filtered read, is as sharp as a shadow looks from the game's camera,
// and a quarter of the texels of 1024 keeps a quarter of a millisecond a frame under software GL.
constexpr int kShadowTexels = 512;
constexpr float kShadowHalfSize = 20.0f;

// Where the box is centred: the point of the ground the camera looks at, or, looking above the
// horizon or very far, the ground below a point not far in front of it.
glm::vec3 shadowFocus(const CameraPose& camera, float groundY);

// World to the sun's clip space over the box around `focus`. The box moves in whole texels, so
// that shadows stand still on the ground while the camera glides.
glm::mat4 sunViewProjection(glm::vec3 focus, glm::vec3 sun);

// The side of the squares the ground is shaded in, metres.
constexpr float kShadeCell = 0.25f;

// Where on the ground (at `groundY`) things of these world extents may cast a shadow, within the
// box around `focus`: rectangles (x0, z0, x1, z1) of whole squares, none overlapping another.
std::vector<glm::vec4> shadedGround(const std::vector<models::Bounds>& extents, float groundY,
                                    glm::vec3 focus, glm::vec3 sun);

// How the ground is lit: what reaches it in the shade, and what the sun adds.
struct GroundLight {
    float ambient = 0.45f;
    float sun = 0.55f;
};

class ShadowMap {
  public:
    ShadowMap();
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Draws into the map from here on, cleared, until end(); keeps the framebuffer and viewport
    // that were in use to give them back.
    void begin();
    void end();
    // Darkens the ground already drawn over `rectangles` (from shadedGround) where the sun is
    // blocked. Leaves no program bound and blending as it found it: off.
    void shadeGround(const std::vector<glm::vec4>& rectangles, float groundY, glm::vec3 sun,
                     const glm::mat4& viewProjection, const glm::mat4& sunViewProjection,
                     GroundLight light);
    bool ready() const { return framebuffer_ != 0; }

  private:
    GLuint texture_ = 0, framebuffer_ = 0;
    GLuint program_ = 0, vao_ = 0, vbo_ = 0;
    GLint uViewProjection_ = -1, uShadowMatrix_ = -1, uShadow_ = -1, uAmbient_ = -1,
          uSunLight_ = -1;
    std::vector<glm::vec3> corners_;
    GLint previousFramebuffer_ = 0;
    GLint previousViewport_[4] = {0, 0, 0, 0};
};

}  // namespace pounce::view
