#pragma once
// The world's models drawn into the shadow map: their depth alone, from each model's corners
// shared by its triangles (a fraction of what the shaded draw runs through), every copy of one
// model in one instanced draw in its pose of the moment. Tells where each copy stands, so that
// the ground is shaded only where a shadow may fall. Needs a current GL context for its whole life.
#include <cstddef>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "view/models/model_mesh.h"
#include "view/world_scene.h"

namespace pounce::view {

// A crowd's shadows cost the most (every one posed and drawn again each frame): beyond this many
// animated models in the box, the farther ones from its middle keep a soft disc instead.
constexpr std::size_t kMostAnimatedCasters = 12;

class ShadowCasters {
  public:
    ShadowCasters();
    ~ShadowCasters();
    ShadowCasters(const ShadowCasters&) = delete;
    ShadowCasters& operator=(const ShadowCasters&) = delete;

    // Draws the models of the frame that stand within `reach` metres (along x and z) of `focus`
    // with `sunViewProjection` into the bound depth target, and adds the extent in the world of
    // each of their parts, as posed, to `extents`. Of the animated ones only the nearest
    // kMostAnimatedCasters are drawn; every model left out is added to `leftOut`. Leaves no
    // program bound.
    void draw(const WorldFrame& frame, glm::vec3 focus, float reach,
              const glm::mat4& sunViewProjection, std::vector<models::Bounds>& extents,
              std::vector<const WorldModel*>& leftOut);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pounce::view
