// Our model recipes: what a bad one is told as (file and field), how a pose follows its clip,
// which objects a model dresses, and that the project's own recipes all read and carry the clips
// the content plays.
#include <cmath>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "view/models/library.h"
#include "view/models/model_mesh.h"
#include "view/models/recipe.h"

namespace pounce::view::models {
namespace {

const char* const kGood = R"json({
  "model": "pet", "dresses": ["Pet"], "colors": {"fur": [1, 0.5, 0], "dark": [0.1, 0.1, 0.1]},
  "skins": {"night": {"colors": {"fur": [0.1, 0.1, 0.2]}, "pattern": "stripes",
                      "patternColor": "dark"}},
  "parts": [
    {"name": "body", "pivot": [0, 0.5, 0],
     "shapes": [{"shape": "ellipsoid", "size": [1, 0.6, 1.4], "color": "fur", "pattern": true}]},
    {"name": "leg", "parent": "body", "pivot": [0, -0.2, 0.4],
     "shapes": [{"shape": "capsule", "size": [0.2, 0.5, 0.2], "at": [0, -0.2, 0], "color": "dark"}]}
  ],
  "clips": {
    "walk": {"length": 1.0, "loop": true,
             "tracks": [{"part": "leg", "turn": [[0, 30, 0, 0], [0.5, -30, 0, 0], [1, 30, 0, 0]]}]},
    "fall": {"length": 2.0,
             "tracks": [{"part": "body", "move": [[0, 0, 0, 0], [2, 0, -0.5, 0]]}]}
  }
})json";

ModelRecipe good() {
    std::string error;
    auto m = parseModelRecipe(kGood, "pet.json", error);
    EXPECT_TRUE(m) << error;
    return m ? *m : ModelRecipe{};
}

// Replaces the JSON at `pointer` in the good recipe (or removes it, given null).
std::string withChange(const std::string& pointer, const nlohmann::json& value) {
    nlohmann::json j = nlohmann::json::parse(kGood);
    const nlohmann::json::json_pointer p(pointer);
    if (value.is_null())
        j[p.parent_pointer()].erase(p.back());
    else
        j[p] = value;
    return j.dump();
}

TEST(ModelRecipes, BadRecipesAreToldWithTheirFileAndField) {
    struct Case {
        std::string pointer;
        nlohmann::json value;
        std::string error;
    };
    const Case cases[] = {
        {"/model", nullptr, "pet.json: model: missing"},
        {"/parts/1/parent", "tail", "pet.json: parts[1].parent: no part \"tail\""},
        {"/parts/0/shapes/0/shape", "blob", "pet.json: parts[0].shapes[0].shape: \"blob\" is not"},
        {"/parts/0/shapes/0/size/1", -1, "pet.json: parts[0].shapes[0].size: sizes must be above"},
        {"/parts/0/shapes/0/color", "pink",
         "pet.json: parts[0].shapes[0].color: no colour \"pink\""},
        {"/parts/0/shapes/0/at", {1, 2}, "pet.json: parts[0].shapes[0].at: three numbers"},
        {"/parts/0/colour", "fur", "pet.json: parts[0].colour: unknown field"},
        {"/clips/walk/tracks/0/turn/1/0", 1.5,
         "pet.json: clips.walk.tracks[0].turn[1]: time 1.500000 is outside the clip's length"},
        {"/clips/walk/tracks/0/turn/2/0", 0.25,
         "pet.json: clips.walk.tracks[0].turn[2]: keys must"},
        {"/clips/walk/tracks/0/part", "tail", "pet.json: clips.walk.tracks[0].part: no part"},
        {"/clips/walk/length", 0, "pet.json: clips.walk.length: must be above 0"},
        {"/skins/night/patternColor", nullptr,
         "pet.json: skins.night.patternColor: a pattern needs"},
        {"/colors/fur", {1, 2, 0}, "pet.json: colors.fur: colours run from 0 to 1"},
        {"/parts", nlohmann::json::array(), "pet.json: parts: a list of parts is wanted"},
        {"/texture", "", "pet.json: texture: the name of a texture is wanted"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseModelRecipe(withChange(c.pointer, c.value), "pet.json", error))
            << c.pointer;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.pointer << ": " << error;
    }
    std::string error;
    EXPECT_FALSE(parseModelRecipe("{\"model\": ", "pet.json", error));
    EXPECT_EQ(error.rfind("pet.json: not JSON", 0), 0u) << error;
    // A number too large for a double is refused, not thrown.
    std::string huge = kGood;
    huge.replace(huge.find("[0, 0.5, 0]"), 11, "[0, 1e999, 0]");
    EXPECT_FALSE(parseModelRecipe(huge, "pet.json", error));
    EXPECT_EQ(error.rfind("pet.json: ", 0), 0u) << error;
}

TEST(ModelRecipes, APoseFollowsItsClipAndHoldsTheEndOfOneThatDoesNotLoop) {
    const ModelRecipe m = good();
    const ClipRecipe* walk = m.clip("walk");
    const ClipRecipe* fall = m.clip("fall");
    ASSERT_TRUE(walk && fall);
    const glm::vec3 foot(0, -0.45f, 0);  // the leg's end, in its own space
    auto footAt = [&](const ClipRecipe* c, float t) {
        return glm::vec3(pose(m, c, t)[1] * glm::vec4(foot, 1.0f));
    };
    // Half a step apart the foot is on the other side; a whole step on, where it was.
    EXPECT_GT(std::abs(footAt(walk, 0.0f).z - footAt(walk, 0.5f).z), 0.3f);
    EXPECT_NEAR(glm::distance(footAt(walk, 0.1f), footAt(walk, 1.1f)), 0.0f, 1e-4f);
    // The fall stays down after its end; times that make no sense give the first pose.
    EXPECT_NEAR(glm::vec3(pose(m, fall, 9.0f)[0][3]).y, 0.0f, 1e-5f);
    EXPECT_NEAR(glm::vec3(pose(m, fall, 2.0f)[0][3]).y, 0.0f, 1e-5f);
    EXPECT_NEAR(glm::vec3(pose(m, fall, -1.0f)[0][3]).y, 0.5f, 1e-5f);
    EXPECT_NEAR(glm::vec3(pose(m, fall, std::nanf(""))[0][3]).y, 0.5f, 1e-5f);
    // The child hangs from its parent's pivot.
    EXPECT_NEAR(glm::vec3(pose(m, nullptr, 0)[1][3]).y, 0.3f, 1e-5f);
}

// A shape marked for the pattern wears the skin's texture: its picture runs once around it and
// from its top to its bottom, and no triangle stretches across the seam where the picture meets
// itself (it would show the whole picture squeezed backwards into one sliver). A box lays the
// whole picture on each face.
TEST(ModelRecipes, PatternedShapesLayTheSkinsTextureOnceAroundWithoutASmearedSeam) {
    const struct {
        const char* shape;
        float widestTriangle;  // of the picture's width
    } cases[] = {
        {"ellipsoid", 0.2f}, {"capsule", 0.2f}, {"cylinder", 0.2f}, {"cone", 0.2f}, {"box", 1.0f}};
    for (const auto& [shape, widestTriangle] : cases) {
        const std::string text = std::string(R"({"model": "m", "colors": {"fur": [1, 1, 1]},
          "parts": [{"name": "p", "shapes": [
            {"shape": ")") + shape +
                                 R"(", "size": [0.4, 1.2, 0.6], "color": "fur", "pattern": true},
            {"shape": "box", "size": [0.1, 0.1, 0.1], "at": [0, 1, 0], "color": "fur"}]}]})";
        std::string error;
        const auto m = parseModelRecipe(text, "m.json", error);
        ASSERT_TRUE(m) << error;
        const auto mesh = buildMesh(*m, nullptr);
        glm::vec2 lo(1e9f), hi(-1e9f);
        float topV = 0, bottomV = 0, topY = -1e9f, bottomY = 1e9f;
        int plain = 0;
        for (std::size_t i = 0; i + 2 < mesh.size(); i += 3) {
            if (mesh[i].fur == 0.0f) {
                ++plain;
                continue;
            }
            float uMin = 1e9f, uMax = -1e9f;
            for (std::size_t k = i; k < i + 3; ++k) {
                const ModelVertex& v = mesh[k];
                EXPECT_EQ(v.fur, 1.0f) << shape;
                lo = glm::min(lo, v.uv);
                hi = glm::max(hi, v.uv);
                uMin = std::min(uMin, v.uv.x);
                uMax = std::max(uMax, v.uv.x);
                if (v.position.y > topY) topY = v.position.y, topV = v.uv.y;
                if (v.position.y < bottomY) bottomY = v.position.y, bottomV = v.uv.y;
            }
            // A flat cap lays the picture flat on it instead.
            const bool cap = std::abs(mesh[i].normal.y) > 0.99f &&
                             std::abs(mesh[i + 1].normal.y) > 0.99f &&
                             std::abs(mesh[i + 2].normal.y) > 0.99f;
            if (!cap) {
                EXPECT_LE(uMax - uMin, widestTriangle + 1e-5f)
                    << shape << ": a triangle across the seam";
            }
        }
        EXPECT_GT(plain, 0) << shape << ": the unmarked box wears the texture";
        EXPECT_NEAR(lo.x, 0.0f, 1e-5f) << shape;
        EXPECT_NEAR(hi.x, 1.0f, 1e-5f) << shape;
        EXPECT_GE(lo.y, -1e-5f) << shape;
        EXPECT_LE(hi.y, 1.0f + 1e-5f) << shape;
        EXPECT_LT(topV, bottomV) << shape << ": the picture is upside down";
    }
}

TEST(ModelRecipes, ASkinRecoloursItsRolesAndPaintsItsPatternOnPatternedShapesOnly) {
    const ModelRecipe m = good();
    const auto own = buildMesh(m, nullptr);
    const auto night = buildMesh(m, &m.skins.at("night"));
    ASSERT_EQ(own.size(), night.size());
    std::set<float> bodyPatterns, legPatterns;
    for (std::size_t i = 0; i < night.size(); ++i) {
        if (night[i].part == 0.0f) {
            EXPECT_EQ(night[i].color, glm::vec3(0.1f, 0.1f, 0.2f));
            EXPECT_EQ(own[i].color, glm::vec3(1, 0.5f, 0));
            bodyPatterns.insert(night[i].pattern);
        } else {
            EXPECT_EQ(night[i].color, own[i].color);
            legPatterns.insert(night[i].pattern);
        }
    }
    EXPECT_EQ(bodyPatterns, std::set<float>{1.0f});
    EXPECT_EQ(legPatterns, std::set<float>{0.0f});
    // The rest pose stands on its pivots: the body's bottom at 0.2, the leg's foot below it.
    const Bounds b = restBounds(m);
    EXPECT_NEAR(b.max.y, 0.8f, 1e-4f);
    EXPECT_NEAR(b.min.y, 0.3f - 0.2f - 0.25f, 1e-4f);
}

TEST(ModelRecipes, ANameIsDressedByTheLongestBeginningThatEndsAtAWord) {
    Library lib;
    ModelRecipe fence = good(), gate = good(), crate = good();
    fence.name = "fence";
    fence.dresses = {"Fence"};
    gate.name = "gate";
    gate.dresses = {"FenceGate"};
    crate.name = "crate";
    crate.dresses = {"Crate", "Crates"};
    lib.add(fence);
    lib.add(gate);
    lib.add(crate);
    const std::pair<const char*, const char*> cases[] = {
        {"Fence", "fence"},  {"FenceNorth", "fence"}, {"Fence (2)", "fence"},
        {"Fence2", "fence"}, {"FenceGate", "gate"},   {"FenceGateWest", "gate"},
        {"Fences", nullptr}, {"Crates", "crate"},     {"Crater", nullptr},
        {"fence", nullptr},  {"", nullptr},
    };
    for (const auto& [name, model] : cases) {
        const ModelRecipe* found = lib.forObject(name);
        EXPECT_EQ(found ? found->name : std::string("none"), model ? model : "none") << name;
    }
    ModelRecipe twin = good();
    twin.name = "fence";
    twin.file = "twin.json";
    lib.add(twin);
    ASSERT_EQ(lib.errors().size(), 1u);
    EXPECT_NE(lib.errors()[0].find("twin.json: model: \"fence\" is also made by"),
              std::string::npos);
}

TEST(ModelRecipes, TheProjectsRecipesReadAndCarryEveryClipTheirCharactersPlay) {
    const Library lib = Library::load(POUNCE_CONTENT_DIR);
    EXPECT_TRUE(lib.errors().empty()) << lib.errors().front();
    std::ifstream in(std::string(POUNCE_CONTENT_DIR) + "/assets/level.json");
    const nlohmann::json assets = nlohmann::json::parse(in);
    const std::pair<const char*, const char*> owners[] = {{"kitten_", "kitten_body"},
                                                          {"zombie_", "zombie"},
                                                          {"brute_", "brute"},
                                                          {"hostage_", "hostage"}};
    int clips = 0;
    for (const auto& [clip, length] : assets.at("animations").items())
        for (const auto& [prefix, model] : owners)
            if (clip.starts_with(prefix)) {
                const ModelRecipe* m = lib.forMesh(model);
                ASSERT_TRUE(m) << model;
                const ClipRecipe* c = m->clip(clip);
                ASSERT_TRUE(c) << model << " has no clip " << clip;
                EXPECT_FLOAT_EQ(c->length, length.at("length").get<float>()) << clip;
                EXPECT_EQ(c->loop, length.value("loop", false)) << clip;
                ++clips;
            }
    EXPECT_EQ(clips, 20);
    // Every kitten skin the content names is a skin of the kitten.
    for (const char* skin : {"kitten_orange", "kitten_grey", "kitten_black", "kitten_white",
                             "kitten_calico", "kitten_siamese"})
        EXPECT_TRUE(lib.forMesh("kitten_body")->skins.count(skin)) << skin;
    // Each is made as a texture (the fur it wears), as is each map's ground.
    const std::string textures = std::string(POUNCE_CONTENT_DIR) + "/recipes/textures/";
    for (const auto& [skin, how] : lib.forMesh("kitten_body")->skins)
        EXPECT_TRUE(std::ifstream(textures + skin + ".json").good()) << skin << ": no texture";
    // A model's own texture too (the crate's planks).
    const ModelRecipe* crate = lib.forMesh("crate");
    ASSERT_TRUE(crate && !crate->texture.empty());
    EXPECT_TRUE(std::ifstream(textures + crate->texture + ".json").good()) << crate->texture;
    for (const char* map : {"Dry", "snow green", "hostage"}) {
        const MapLook* look = lib.map(map);
        ASSERT_TRUE(look) << map;
        EXPECT_TRUE(std::ifstream(textures + look->texture + ".json").good())
            << map << ": no recipe for its ground \"" << look->texture << "\"";
    }
}

// A map's ground texture is named and repeats at a sensible size; anything else is told.
TEST(MapLooks, ABadGroundTextureOrTileIsToldWithTheField) {
    const std::string base = R"({"map": "Dry", "ground": [0.9, 0.8, 0.6])";
    const struct {
        const char* fields;
        const char* error;  // empty: reads
    } cases[] = {
        {R"(, "texture": "ground_dry", "tile": 8})", ""},
        {R"(, "texture": 3})", "dry.json: texture: the name of a texture is wanted"},
        {R"(, "texture": ""})", "dry.json: texture: the name of a texture is wanted"},
        {R"(, "tile": 0})", "dry.json: tile: metres from 0.5 to 100 are wanted"},
        {R"(, "tile": "8"})", "dry.json: tile: metres from 0.5 to 100 are wanted"},
        {R"(, "tile": 1e300})", "dry.json: tile: metres from 0.5 to 100 are wanted"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto look = parseMapLook(base + c.fields, "dry.json", error);
        EXPECT_EQ(error, c.error) << c.fields;
        EXPECT_EQ(look.has_value(), std::string(c.error).empty()) << c.fields;
        if (look) {
            EXPECT_EQ(look->texture, "ground_dry");
            EXPECT_FLOAT_EQ(look->tile, 8.0f);
        }
    }
}

}  // namespace
}  // namespace pounce::view::models
