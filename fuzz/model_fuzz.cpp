// Model recipes from arbitrary bytes: each is either made into a glTF binary that reads back
// with a node for every part, or refused with a recipe error naming its file; nothing else may
// happen (no crash, no other exception, no endless work). The window reads the same recipes
// with the same reader, so this covers what it draws too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <tiny_gltf.h>

#include "generator.h"
#include "view/models/model_mesh.h"
#include "view/models/recipe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const assetgen::RecipeKind* models = assetgen::kindFor("models");
    static const assetgen::Content content;
    if (!models) std::abort();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto recipe = pounce::view::models::parseModelRecipe(text, "fuzz.json", error);
    if (!recipe && error.rfind("fuzz.json: ", 0) != 0) std::abort();
    if (recipe) {
        // Every clip poses every part at any time without a fault.
        for (const auto& clip : recipe->clips)
            for (float t : {-1.0f, 0.0f, clip.length * 0.5f, clip.length, 1e9f})
                if (pounce::view::models::pose(*recipe, &clip, t).size() != recipe->parts.size())
                    std::abort();
    }
    const std::string name = recipe ? recipe->name : "m";
    try {
        const auto out = assetgen::buildRecipeText(*models, name, text, "fuzz.json", content);
        if (out.size() != 1 || !recipe) std::abort();
        tinygltf::Model g;
        tinygltf::TinyGLTF reader;
        std::string err, warn;
        if (!reader.LoadBinaryFromMemory(&g, &err, &warn, out[0].bytes.data(),
                                         static_cast<unsigned>(out[0].bytes.size())) ||
            g.nodes.size() != recipe->parts.size())
            std::abort();
    } catch (const assetgen::RecipeError& e) {
        if (e.file != "fuzz.json") std::abort();
    }
    return 0;
}
