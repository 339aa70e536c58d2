// The "textures" and "icons" kinds: each recipe of content/recipes/textures (a skin, a ground) or
// content/recipes/icons (a weapon, the coin, a HUD button) becomes a small palette PNG of its name.
#include <set>

#include "kinds.h"
#include "textures/picture.h"

namespace assetgen {

namespace {

std::vector<OutputFile> buildTexture(const Recipe& recipe) {
    return {{"textures/" + recipe.name + ".png", encodeIndexedPng(paintPicture(recipe.root))}};
}

std::vector<OutputFile> buildIcon(const Recipe& recipe) {
    return {{"icons/" + recipe.name + ".png", encodeIndexedPng(paintPicture(recipe.root))}};
}

// Every texture a file of content/assets/ lists under "textures" is made by a recipe.
void checkTextures(const Content& content, const std::vector<std::string>& recipes,
                   std::vector<RecipeError>& errors) {
    const std::set<std::string> made(recipes.begin(), recipes.end());
    for (const auto& file : content.assetFiles) {
        const auto textures = file.json.find("textures");
        if (textures == file.json.end() || !textures->is_array()) continue;
        for (std::size_t i = 0; i < textures->size(); ++i) {
            const auto& entry = (*textures)[i];
            if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string())
                continue;
            const std::string name = entry["name"];
            if (!made.contains(name))
                errors.emplace_back(file.shownName, "textures[" + std::to_string(i) + "]",
                                    "no recipe makes the texture \"" + name +
                                        "\" (content/recipes/textures/" + name + ".json)");
        }
    }
}

const bool texturesRegistered = registerKind({"textures", buildTexture, checkTextures});
const bool iconsRegistered = registerKind({"icons", buildIcon, nullptr});

}  // namespace

}  // namespace assetgen
