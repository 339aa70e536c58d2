#pragma once
// A model recipe as a glTF 2.0 binary: one node per part in the recipe's hierarchy (its pivot as
// its translation), one mesh per part that has shapes (positions, normals and vertex colours in
// the model's own colours; its fur a primitive of its own that wears the model's texture, with
// the coordinates into it), and
// one animation per clip (rotation, translation and scale of the parts it moves, sampled linearly
// at the recipe's keys). The same recipe gives the same bytes.
#include <cstdint>
#include <vector>

#include "view/models/recipe.h"

namespace assetgen {

std::vector<std::uint8_t> modelToGlb(const pounce::view::models::ModelRecipe& model);

}  // namespace assetgen
