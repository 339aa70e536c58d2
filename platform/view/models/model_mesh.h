#pragma once
// A model recipe made into triangles and poses: every vertex belongs to one part and carries its
// colour (and the pattern's second colour) for one skin; a pose is one matrix per part, from the
// model's root, at a time in a clip. No graphics calls: the view uploads what this builds, the
// asset generator writes it out.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "view/models/recipe.h"

namespace pounce::view::models {

struct ModelVertex {
    glm::vec3 position;  // in its part's space
    glm::vec3 normal;
    glm::vec3 color;
    glm::vec3 patternColor;
    float part = 0.0f;
    float pattern = 0.0f;  // 0 none, 1 stripes, 2 patches
    // Where a shape marked for the pattern reads the skin's texture: once around the shape and
    // from its top to its bottom, so a picture that tiles meets itself at the seam.
    glm::vec2 uv{0.0f};
    float fur = 0.0f;  // 1: the shape wears the skin's texture where there is one
};

struct Bounds {
    glm::vec3 min{0.0f}, max{0.0f};
    glm::vec3 size() const { return max - min; }
};

// Triangles of the model in its rest pose, coloured for `skin` (null: the model's own colours).
std::vector<ModelVertex> buildMesh(const ModelRecipe& model, const Skin* skin);
// A coarser build of the same model for drawing its shadow: round shapes with fewer sides, and
// none of the shapes too small to show in a shadow (eyes, noses).
std::vector<ModelVertex> buildShadowMesh(const ModelRecipe& model);

// The triangles with each corner stored once and indices into them, in the triangles' order
// and wound as they were: drawn this way a corner shared by several triangles runs through the
// vertex shader once, not once for each of them.
struct IndexedMesh {
    std::vector<ModelVertex> vertices;
    std::vector<std::uint32_t> indices;
};
IndexedMesh indexMesh(const std::vector<ModelVertex>& triangles);

// The same triangles as places alone, each corner of a part once and the triangles as indices
// into them (wound as they were): what drawing a model's depth needs, a fraction of the corners.
// `parts` holds the extent of each part's corners in its own space (min above max for a part
// without any).
struct CornerMesh {
    std::vector<glm::vec4> corners;  // x, y, z in its part's space; w the part
    std::vector<std::uint32_t> indices;
    std::vector<Bounds> parts;
};
CornerMesh cornerMesh(const std::vector<ModelVertex>& triangles, std::size_t partCount);
// The rest pose's extent in the model's space.
Bounds restBounds(const ModelRecipe& model);

// One matrix per part at `time` seconds into `clip` (null: the rest pose); a looping clip wraps,
// any other holds its last pose past its end.
std::vector<glm::mat4> pose(const ModelRecipe& model, const ClipRecipe* clip, float time);

// Interpolated value of a track's keys at `time` (the first key before it, the last after).
glm::vec3 sample(const std::vector<Key>& keys, float time, glm::vec3 fallback);

}  // namespace pounce::view::models
