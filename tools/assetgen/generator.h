#pragma once
// One run of the generator: every recipe of every registered kind, built into the output folder.
// Files are written only when their bytes change, so a rebuild touches nothing it need not.
#include <filesystem>
#include <string>
#include <vector>

#include "kinds.h"

namespace assetgen {

struct GeneratorSettings {
    std::filesystem::path recipes;  // content/recipes
    std::filesystem::path content;  // content (its assets/ names what must exist)
    std::filesystem::path output;
};

struct GeneratorResult {
    std::vector<RecipeError> errors;   // every bad recipe, not only the first
    std::vector<std::string> written;  // outputs whose bytes changed
    std::vector<std::string> paths;    // every output, relative to the output folder
    std::size_t outputs = 0;
    std::uintmax_t bytes = 0;
};

Content loadContent(const std::filesystem::path& contentDir, std::vector<RecipeError>& errors);

// Builds one recipe file (or its text, named `name`) with the kind of its folder; used by the
// run, the tests and the fuzzer.
std::vector<OutputFile> buildRecipe(const RecipeKind& kind, const std::filesystem::path& file,
                                    const std::string& shownName, const Content& content);
std::vector<OutputFile> buildRecipeText(const RecipeKind& kind, const std::string& name,
                                        const std::string& text, const std::string& shownName,
                                        const Content& content);
// The kind that owns that folder of content/recipes/; null when none does.
const RecipeKind* kindFor(const std::string& folder);

GeneratorResult runGenerator(const GeneratorSettings& settings);

}  // namespace assetgen
