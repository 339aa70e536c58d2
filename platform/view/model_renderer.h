#pragma once
// Draws the world's models: each (model, skin) made into one vertex buffer the first time it is
// seen, and all its copies drawn in one instanced call, each with its own placement, hit flash
// and parts' matrices for its pose of the moment, lit by the sun, its fur in its skin's texture
// (or, without one, its pattern painted per pixel). Needs a current GL context for its whole life.
#include <memory>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "view/world_scene.h"

namespace pounce::view {

class ModelRenderer {
  public:
    ModelRenderer();
    ~ModelRenderer();
    ModelRenderer(const ModelRenderer&) = delete;
    ModelRenderer& operator=(const ModelRenderer&) = delete;

    // Draws every model of the frame with depth test on; leaves no program bound.
    void draw(const WorldFrame& frame, const glm::mat4& viewProjection, glm::vec3 sun);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pounce::view
