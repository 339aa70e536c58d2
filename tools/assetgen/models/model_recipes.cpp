// The "models" kind: each recipe of content/recipes/models becomes models/NAME.glb, read by the
// same recipe reader the window draws with, so the two never disagree on what a recipe means.
#include <string>

#include "kinds.h"
#include "models/gltf_writer.h"
#include "view/models/recipe.h"

namespace assetgen {

namespace {

// "FILE: FIELD: what" from the recipe reader, as the generator's own error.
RecipeError asRecipeError(const std::string& file, const std::string& message) {
    std::string rest = message.starts_with(file + ": ") ? message.substr(file.size() + 2) : message;
    const auto colon = rest.find(": ");
    if (colon == std::string::npos) return RecipeError(file, "", rest);
    return RecipeError(file, rest.substr(0, colon), rest.substr(colon + 2));
}

std::vector<OutputFile> buildModel(const Recipe& recipe) {
    std::string error;
    const std::string& file = recipe.root.file();
    auto model = pounce::view::models::parseModelRecipe(recipe.root.json().dump(), file, error);
    if (!model) throw asRecipeError(file, error);
    // The model reader checked every field itself, unknown ones included.
    for (const auto& [key, value] : recipe.root.json().items())
        (void)recipe.root.at(key);
    if (model->name != recipe.name)
        throw RecipeError(
            file, "model",
            "\"" + model->name + "\" differs from the file's name \"" + recipe.name + "\"");
    return {{"models/" + recipe.name + ".glb", modelToGlb(*model)}};
}

const bool registered = registerKind({"models", buildModel, nullptr});

}  // namespace

}  // namespace assetgen
