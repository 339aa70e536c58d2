/*
 * Parses the content's asset files, then takes each registered kind in turn, building the recipes
 * of its folder and writing their outputs as it goes. Bad asset files, bad recipes and problems
 * found by a kind's set check all land in one error list instead of ending the run. That list
 * decides the last step: only when it is empty are dropped files removed and the manifest
 * replaced, in that order, because the removal reads the old manifest. The entry points for a
 * single recipe share the same build step but write nothing.
 */
#include "generator.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace assetgen {

namespace fs = std::filesystem;

namespace {
// Looks at the folder itself, not its subfolders. A missing folder gives an empty list, so a kind
// without recipes is no error.
std::vector<fs::path> jsonFilesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    if (!fs::is_directory(dir)) return files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());  // directory order differs between machines
    return files;
}

// A file that can't be opened counts as different, which is how a new output gets written. The
// chars become unsigned bytes before the comparison, so one read as -1 still matches 255.
bool sameBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<std::uint8_t> old((std::istreambuf_iterator<char>(in)), {});
    return old == bytes;
}

void writeIfChanged(const fs::path& path, const std::vector<std::uint8_t>& bytes,
                    const std::string& shown, GeneratorResult& result) {
    if (sameBytes(path, bytes)) return;
    fs::create_directories(path.parent_path());
    // Written beside and renamed: a reader never sees half a file.
    const fs::path partial = path.string() + ".partial";
    {
        // The inner scope closes the stream before the rename, so no handle is open on the file
        // when it takes its final name.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) throw RecipeError(shown, {}, "cannot be written to " + path.string());
    }
    fs::rename(partial, path);
    result.written.push_back(shown);
}
// What an earlier run made and this one no longer makes (its recipe gone) is removed, so the
// folder holds what the recipes give; only files an earlier manifest lists are ever touched.
void removeDropped(const fs::path& output, const std::vector<std::string>& made) {
    std::ifstream in(output / "manifest.json");
    if (!in) return;
    // Parsing without exceptions turns broken JSON into a discarded value, which is not an array,
    // so a damaged manifest removes nothing.
    const auto old = nlohmann::json::parse(in, nullptr, false);
    if (!old.is_array()) return;
    for (const auto& entry : old) {
        if (!entry.is_object() || !entry.contains("path") || !entry["path"].is_string()) continue;
        const std::string path = entry["path"];
        // Only names inside the folder: a tampered manifest never reaches outside it.
        if (path.empty() || path.find("..") != std::string::npos || path.front() == '/') continue;
        if (std::find(made.begin(), made.end(), path) == made.end()) {
            // With an error code, a file that can't be removed doesn't end the run.
            std::error_code ec;
            fs::remove(output / path, ec);
        }
    }
}
}  // namespace

Content loadContent(const fs::path& contentDir, std::vector<RecipeError>& errors) {
    Content content;
    for (const auto& file : jsonFilesIn(contentDir / "assets")) {
        const std::string shown = "content/assets/" + file.filename().string();
        try {
            content.assetFiles.push_back({shown, parseRecipeFile(file.string(), shown)});
        } catch (const RecipeError& e) {
            // A file that fails to parse is left out while the rest still load; its error alone is
            // enough to hold back the manifest.
            errors.push_back(e);
        }
    }
    return content;
}

namespace {
std::vector<OutputFile> build(const RecipeKind& kind, const std::string& name,
                              const nlohmann::json& json, const std::string& shownName,
                              const Content& content) {
    Recipe recipe{name, RecipeNode(json, shownName), content};
    // The kind works on the recipe first. If the field check after it throws, the outputs are
    // dropped before the caller can write any.
    auto outputs = kind.build(recipe);
    recipe.root.rejectUnknownFields();
    return outputs;
}
}  // namespace

std::vector<OutputFile> buildRecipe(const RecipeKind& kind, const fs::path& file,
                                    const std::string& shownName, const Content& content) {
    return build(kind, file.stem().string(), parseRecipeFile(file.string(), shownName), shownName,
                 content);
}

std::vector<OutputFile> buildRecipeText(const RecipeKind& kind, const std::string& name,
                                        const std::string& text, const std::string& shownName,
                                        const Content& content) {
    return build(kind, name, parseRecipeText(text, shownName), shownName, content);
}

const RecipeKind* kindFor(const std::string& folder) {
    // Taken by reference because the address is returned. It points into the registry's vector, so
    // a later registerKind may leave it dangling.
    for (const auto& k : registeredKinds())
        if (k.folder == folder) return &k;
    return nullptr;
}

GeneratorResult runGenerator(const GeneratorSettings& settings) {
    GeneratorResult result;
    const Content content = loadContent(settings.content, result.errors);
    nlohmann::json manifest = nlohmann::json::array();
    for (const RecipeKind& kind : registeredKinds()) {
        std::vector<std::string> names;
        for (const auto& file : jsonFilesIn(settings.recipes / kind.folder)) {
            const std::string shown =
                "content/recipes/" + kind.folder + "/" + file.filename().string();
            // Noted before the build, so a recipe that fails still counts as present when the set
            // is checked.
            names.push_back(file.stem().string());
            try {
                for (const auto& out : buildRecipe(kind, file, shown, content)) {
                    writeIfChanged(settings.output / out.path, out.bytes, shown, result);
                    manifest.push_back(
                        {{"path", out.path}, {"recipe", shown}, {"bytes", out.bytes.size()}});
                    result.paths.push_back(out.path);
                    ++result.outputs;
                    result.bytes += out.bytes.size();
                }
            } catch (const RecipeError& e) {
                // Ends this recipe only; outputs it had already written stay on disk and in the
                // result. Other exceptions, such as filesystem errors, leave runGenerator.
                result.errors.push_back(e);
            }
        }
        if (kind.checkSet) kind.checkSet(content, names, result.errors);
    }
    // The manifest lists what was made, for the tests and the front ends; it is written last and
    // only when every recipe built, so a failed run leaves the build step to run again.
    if (result.errors.empty()) {
        removeDropped(settings.output, result.paths);
        const std::string text = manifest.dump(2) + "\n";
        // The manifest counts in written but not in outputs: a first run that makes 3 files
        // reports 3 outputs and 4 written.
        writeIfChanged(settings.output / "manifest.json",
                       std::vector<std::uint8_t>(text.begin(), text.end()), "manifest.json",
                       result);
    }
    return result;
}

}  // namespace assetgen
