#pragma once
// Draws the view's particles over the world: soft discs facing the camera, rings lying on the
// ground, streaks for tracers; smoke laid over what is behind it, fire and sparks added to it.
// Needs a current GL context for its whole life.
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "view/effects.h"
#include "view/world_scene.h"

namespace pounce::view {

class EffectRenderer {
  public:
    EffectRenderer();
    ~EffectRenderer();
    EffectRenderer(const EffectRenderer&) = delete;
    EffectRenderer& operator=(const EffectRenderer&) = delete;

    void draw(const std::vector<Particle>& particles, const CameraPose& camera,
              const glm::mat4& viewProjection);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pounce::view
