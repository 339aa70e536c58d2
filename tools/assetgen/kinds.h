#pragma once
// The kinds of recipe the generator knows. A kind owns one folder of content/recipes/ (sounds,
// models, textures...), turns each recipe file in it into output files, and may check the whole
// set against the content once every recipe of its folder is built. Each kind registers itself
// from its own source file:
//
//     static const bool registered = assetgen::registerKind({"sounds", buildSound, checkSounds});
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "recipe.h"

namespace assetgen {

// One file of content/assets/, parsed: the names the game gives its assets, with their lengths.
struct ContentFile {
    std::string shownName;  // "content/assets/level.json"
    nlohmann::json json;
};

struct Content {
    std::vector<ContentFile> assetFiles;
};

struct OutputFile {
    std::string path;  // relative to the output folder: "sounds/gun_shot.wav"
    std::vector<std::uint8_t> bytes;
};

struct Recipe {
    std::string name;  // the file's stem: the asset's name
    RecipeNode root;
    const Content& content;
};

struct RecipeKind {
    std::string folder;
    std::function<std::vector<OutputFile>(const Recipe&)> build;
    // Called once after the folder's recipes are built, with the names of its recipe files; adds
    // one error per problem of the set (an asset the content names that no recipe makes...).
    std::function<void(const Content&, const std::vector<std::string>& recipes,
                       std::vector<RecipeError>& errors)>
        checkSet;
};

bool registerKind(RecipeKind kind);
const std::vector<RecipeKind>& registeredKinds();

}  // namespace assetgen
