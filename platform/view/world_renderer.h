#pragma once
// Draws a WorldFrame with OpenGL 3.3 core: lit solid shapes, see-through triggers, a ground
// with a faint grid so movement shows, and a soft shadow under everything that stands on it.
// Needs a current GL context for its whole life.
#include <memory>

#include <glm/vec2.hpp>

#include "view/effects.h"
#include "view/world_scene.h"

namespace pounce::view {

class WorldRenderer {
  public:
    // Without `shadows`, soft discs under things stand in for the sun's shadows.
    explicit WorldRenderer(bool shadows = true);
    ~WorldRenderer();
    WorldRenderer(const WorldRenderer&) = delete;
    WorldRenderer& operator=(const WorldRenderer&) = delete;

    // Clears the viewport (pixels) and draws the frame from its camera; nothing but the
    // background without one.
    void draw(const WorldFrame& frame, glm::ivec2 viewport,
              const std::vector<Particle>* particles = nullptr);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pounce::view
