#pragma once
// A picture recipe, shared by textures and icons: a palette of named colours, a background,
// patterns painted over the whole picture and shapes painted on top, in order. Positions are on a
// 64-unit square whatever the picture's size, (0, 0) the top left.
#include "kinds.h"
#include "textures/indexed_png.h"

namespace assetgen {

// Reads and paints one picture; a bad recipe is a RecipeError naming its field.
IndexedImage paintPicture(const RecipeNode& root);

}  // namespace assetgen
