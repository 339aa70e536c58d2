// The models the generator makes: one glTF binary per model recipe, that the Khronos validator
// passes without an error, that reads back with its parts' hierarchy and its clips, the same
// bytes every time; a bad model recipe is an error with its file and field.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <tiny_gltf.h>

#include "generator.h"
#include "view/models/recipe.h"

namespace fs = std::filesystem;

namespace {

// These tests drive the model recipes through the generator and look at the result from both
// sides. One hands the finished files in the asset folder to an external validator run by node;
// the others build in memory and load the bytes with tinygltf, so they need no output folder. The
// kitten test takes its expected part count from the recipe itself, parsed by the game's own
// reader, which lets the recipe grow without a change here. The last test feeds broken recipes and
// catches the error they raise.
const assetgen::RecipeKind& models() {
    const assetgen::RecipeKind* k = assetgen::kindFor("models");
    if (!k) throw std::runtime_error("no models kind");
    return *k;
}

// Sorted because a directory iterator gives no order of its own; the files then reach the
// validator's command line in the same order on each run.
std::vector<fs::path> files(const fs::path& dir, const std::string& extension) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == extension) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// The shell merges error output into standard output, so a failed check can print the whole story.
// The status is the raw value from pclose: 0 for a clean exit, while on Linux an exit code of 1
// arrives as 256. Lines longer than the buffer come in pieces and are joined again by the
// appending.
std::string run(const std::string& command, int& status) {
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return "cannot run " + command;
    char buf[512];
    while (fgets(buf, sizeof buf, p))
        out += buf;
    status = pclose(p);
    return out;
}

TEST(GeneratedModels, EveryModelRecipeMakesAGlbThatTheKhronosValidatorPasses) {
    const fs::path recipes = fs::path(POUNCE_CONTENT_DIR) / "recipes" / "models";
    const fs::path made = fs::path(POUNCE_ASSET_DIR) / "models";
    std::string list;
    for (const fs::path& r : files(recipes, ".json")) {
        // A recipe and its binary are paired by stem, so kitten_body.json must have made
        // kitten_body.glb.
        const fs::path glb = made / (r.stem().string() + ".glb");
        EXPECT_TRUE(fs::exists(glb)) << glb;
        list += " '" + glb.string() + "'";
    }
    // With no recipes found the loop would check nothing and the validator would get no files, so
    // an empty list stops the test here.
    ASSERT_FALSE(list.empty());
    int status = 0;
    // One node process checks the whole list. NODE_PATH points it at the globally installed
    // packages, and the single quotes keep a path with spaces as one argument.
    const std::string out =
        run("NODE_PATH=\"$(npm root -g)\" node '" + std::string(POUNCE_VALIDATE_GLTF) + "'" + list,
            status);
    EXPECT_EQ(status, 0) << out;
    // The text is searched as well as the status: a line ending in "errors" fails the test even
    // when the exit status is 0.
    EXPECT_EQ(out.find("errors\n"), std::string::npos) << out;
}

TEST(GeneratedModels, AModelReadsBackWithItsPartsAndClipsAndTheSameBytesEachTime) {
    const fs::path recipe =
        fs::path(POUNCE_CONTENT_DIR) / "recipes" / "models" / "kitten_body.json";
    const assetgen::Content content;
    // Both builds share one recipe and one empty content, so a difference in bytes can come only
    // from the generator itself, such as unseeded randomness or unordered iteration.
    const auto once = assetgen::buildRecipe(models(), recipe, "kitten_body.json", content);
    const auto twice = assetgen::buildRecipe(models(), recipe, "kitten_body.json", content);
    ASSERT_EQ(once.size(), 1u);
    EXPECT_EQ(once[0].path, "models/kitten_body.glb");
    EXPECT_EQ(once[0].bytes, twice[0].bytes);

    tinygltf::Model g;
    tinygltf::TinyGLTF reader;
    std::string error, warning;
    ASSERT_TRUE(reader.LoadBinaryFromMemory(&g, &error, &warning, once[0].bytes.data(),
                                            static_cast<unsigned>(once[0].bytes.size())))
        << error;
    std::ifstream in(recipe);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const auto m = pounce::view::models::parseModelRecipe(text, "kitten_body.json", error);
    ASSERT_TRUE(m) << error;
    // Equal counts mean one node for each part, with no helper nodes added for meshes or for the
    // scene's root.
    ASSERT_EQ(g.nodes.size(), m->parts.size());
    // Ears hang from the head, the head from the body.
    auto node = [&](const std::string& name) {
        // glTF links nodes by index, and a children list holds indices, so names are turned into
        // indices before comparing. A name that is not there gives -1.
        for (std::size_t i = 0; i < g.nodes.size(); ++i)
            if (g.nodes[i].name == name) return static_cast<int>(i);
        return -1;
    };
    const auto& head = g.nodes[static_cast<std::size_t>(node("head"))];
    EXPECT_NE(std::find(head.children.begin(), head.children.end(), node("earL")),
              head.children.end());
    // The parts in fur carry where the texture lies on them, every coordinate within the
    // picture, in a primitive that wears the kitten's texture; the ears' own colours need none.
    ASSERT_EQ(g.images.size(), 1u);
    // The address is relative to the binary's own folder: from models/ it leads up and across to
    // textures/kitten_orange.png.
    EXPECT_EQ(g.images[0].uri, "../textures/kitten_orange.png");
    auto furOf = [&](const char* part) -> const tinygltf::Primitive* {
        for (const auto& prim :
             g.meshes[static_cast<std::size_t>(g.nodes[node(part)].mesh)].primitives)
            if (prim.attributes.count("TEXCOORD_0")) return &prim;
        return nullptr;
    };
    for (const char* part : {"body", "head", "legFL"}) {
        const tinygltf::Primitive* fur = furOf(part);
        ASSERT_TRUE(fur) << part;
        const auto& material = g.materials[static_cast<std::size_t>(fur->material)];
        // tinygltf leaves this index at -1 when a material has no texture, so 0 shows that the fur
        // refers to the first one.
        EXPECT_EQ(material.pbrMetallicRoughness.baseColorTexture.index, 0) << part;
        const auto& accessor =
            g.accessors[static_cast<std::size_t>(fur->attributes.at("TEXCOORD_0"))];
        // Attributes of a primitive run in parallel, so there must be one texture coordinate for
        // each vertex position.
        EXPECT_EQ(accessor.count, g.accessors[fur->attributes.at("POSITION")].count);
        const auto& view = g.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
        // The floats are read from the start of the buffer view as one packed run, which holds
        // while the accessor has no offset of its own and the view has no stride.
        const auto* values =
            reinterpret_cast<const float*>(g.buffers[0].data.data() + view.byteOffset);
        // Each coordinate is a pair of floats, so 24 vertices mean 48 values to check.
        for (std::size_t i = 0; i < accessor.count * 2; ++i) {
            EXPECT_GE(values[i], 0.0f) << part;
            EXPECT_LE(values[i], 1.0f) << part;
        }
    }
    EXPECT_FALSE(furOf("earL"));
    std::set<std::string> clips;
    for (const auto& a : g.animations)
        clips.insert(a.name);
    for (const char* c :
         {"kitten_idle", "kitten_walk", "kitten_run", "kitten_falling", "kitten_hit",
          "kitten_attack_paw", "kitten_attack_tail", "kitten_attack_pounce"})
        EXPECT_TRUE(clips.count(c)) << c;
}

// A model of bare pivots (parts with no shape) has no geometry to store: its binary still reads
// back, with a node for each part, rather than carrying the empty buffer glTF forbids.
TEST(GeneratedModels, AModelOfBarePivotsStillReadsBack) {
    const std::string text =
        R"({"model": "impact_mark", "dresses": ["ImpactMark"], "colors": {"burn": [0.16, 0.13, 0.1]},
            "parts": [{"name": "root", "pivot": [1, 0, 0]}]})";
    const auto out =
        assetgen::buildRecipeText(models(), "impact_mark", text, "bare.json", assetgen::Content{});
    ASSERT_EQ(out.size(), 1u);
    tinygltf::Model g;
    tinygltf::TinyGLTF reader;
    std::string error, warning;
    ASSERT_TRUE(reader.LoadBinaryFromMemory(&g, &error, &warning, out[0].bytes.data(),
                                            static_cast<unsigned>(out[0].bytes.size())))
        << error;
    EXPECT_EQ(g.nodes.size(), 1u);
}

TEST(GeneratedModels, ABadModelRecipeIsAnErrorWithItsFileAndField) {
    const assetgen::Content content;
    struct Case {
        const char* text;
        const char* field;
    };
    // Each recipe breaks one rule: a parent that names no part, a turn key starting with 2 in a
    // clip of length 1, a model name other than the "m" it is built as, and a colour that was not
    // declared. Indices in the expected fields count from 0.
    const Case cases[] = {
        {R"({"model": "m", "colors": {"a": [1, 1, 1]},
             "parts": [{"name": "p", "parent": "q"}]})",
         "parts[0].parent"},
        {R"({"model": "m", "colors": {"a": [1, 1, 1]}, "parts": [{"name": "p"}],
             "clips": {"c": {"length": 1, "tracks": [{"part": "p", "turn": [[2, 0, 0, 0]]}]}}})",
         "clips.c.tracks[0].turn[0]"},
        {R"({"model": "other", "colors": {}, "parts": [{"name": "p"}]})", "model"},
        {R"({"model": "m", "parts": [{"name": "p", "shapes": [{"shape": "box", "color": "x"}]}]})",
         "parts[0].shapes[0].color"},
    };
    for (const Case& c : cases) {
        try {
            assetgen::buildRecipeText(models(), "m", c.text, "content/recipes/models/m.json",
                                      content);
            // Reached only when the build returns normally. An exception of another type is not
            // caught here and fails the test through the framework.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const assetgen::RecipeError& e) {
            EXPECT_EQ(e.file, "content/recipes/models/m.json");
            EXPECT_EQ(e.field, c.field) << e.what();
        }
    }
}

}  // namespace
