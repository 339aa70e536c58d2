// Textures and icons: every skin, ground, weapon and HUD button the game shows has a picture that
// decodes at its size; the same recipe gives the same bytes; a bad one names its file and field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "generator.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace fs = std::filesystem;

namespace {

// These checks compare the pictures on disk with what the content asks for, then try the generator
// directly on small recipes held as text. The list of wanted pictures is gathered from the level,
// the characters, the kitten's weapons and the HUD, so a new entry in one of those is covered
// without touching the test. Pictures are decoded with stb_image rather than with the generator's
// own code, which makes the reading independent of the writing. The final test adds up the
// manifest to bound the whole download.
const fs::path kAssets = POUNCE_ASSET_DIR;
const fs::path kContent = POUNCE_CONTENT_DIR;

nlohmann::json readJson(const fs::path& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
}

// What the tests need to know of a picture: its size, its distinct colours and how many pixels are
// fully clear.
struct Decoded {
    int width = 0, height = 0;
    std::set<std::uint32_t> colours;  // opaque ones
    int transparent = 0;
};

// Four channels are requested whatever the file holds, so a picture without alpha reads as fully
// opaque. A file that does not decode comes back with no colours and no clear pixels, which cannot
// meet the caller's demand for two.
Decoded decode(const fs::path& path) {
    Decoded d;
    int channels = 0;
    unsigned char* px = stbi_load(path.string().c_str(), &d.width, &d.height, &channels, 4);
    if (!px) return d;
    for (int i = 0; i < d.width * d.height; ++i) {
        const unsigned char* p = px + i * 4;
        // Only an alpha of exactly 0 counts as clear; a half-transparent edge pixel adds its
        // colour to the set. The three channels pack into one number, so 255, 128, 0 becomes
        // 0xFF8000.
        if (p[3] == 0)
            ++d.transparent;
        else
            d.colours.insert(static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]));
    }
    stbi_image_free(px);
    return d;
}

// Reads the children of the kitten's "Weapons" child, in file order. A missing list or name falls
// back to an empty one instead of throwing, so the caller has to check that something was found.
std::vector<std::string> weaponNames() {
    std::vector<std::string> names;
    const auto kitten = readJson(kContent / "parts/kitten.json");
    for (const auto& child : kitten.value("children", nlohmann::json::array()))
        if (child.value("name", "") == "Weapons")
            for (const auto& weapon : child.value("children", nlohmann::json::array()))
                names.push_back(weapon.value("name", ""));
    return names;
}

TEST(GeneratedPictures, EverySkinGroundWeaponAndButtonDecodesAtItsSizeWithAPicture) {
    std::vector<fs::path> wanted;
    const auto level = readJson(kContent / "assets/level.json");
    for (const auto& t : level.at("textures"))
        wanted.push_back(kAssets / "textures" / (t["name"].get<std::string>() + ".png"));
    // The kitten screen's strip shows each kitten's picture, by its sprite's name.
    const auto characters = readJson(kContent / "assets/characters.json");
    for (const auto& sprite : characters.at("sprites"))
        wanted.push_back(kAssets / "icons" / (sprite.get<std::string>() + ".png"));
    for (const char* ground : {"ground_dry", "ground_snow", "ground_yard"})
        wanted.push_back(kAssets / "textures" / (std::string(ground) + ".png"));
    const auto weapons = weaponNames();
    // The first and last names pin both ends of the list, so a reader that stops early or looks at
    // the wrong child does not quietly shrink the set of icons to check.
    ASSERT_FALSE(weapons.empty());
    ASSERT_EQ(weapons.front(), "M1911");
    ASSERT_EQ(weapons.back(), "RocketLauncher");
    for (const auto& w : weapons)
        wanted.push_back(kAssets / "icons" / (w + ".png"));
    const auto hud = readJson(kContent / "recipes/hud.json");
    // A slot without a glyph asks for no icon and is passed over.
    for (const auto& slot : hud.at("slots"))
        if (slot.contains("glyph"))
            wanted.push_back(kAssets / "icons" / (slot["glyph"].get<std::string>() + ".png"));
    std::set<std::uint64_t> distinctSizes;
    for (const auto& path : wanted) {
        SCOPED_TRACE(path.string());
        // The variety check below counts clear ground as one more colour: a one-colour shape on it
        // scores 1 + 1 = 2 and passes, while a flat opaque tile scores 1 and fails.
        const Decoded d = decode(path);
        // At the size its recipe asks for: a skin or an icon is small, a ground a little larger.
        const auto recipe = readJson(kContent / "recipes" / path.parent_path().filename() /
                                     (path.stem().string() + ".json"));
        // A recipe that gives no size is expected to make a 64 by 64 picture.
        const int size = recipe.value("size", 64);
        ASSERT_EQ(d.width, size);
        ASSERT_EQ(d.height, size);
        EXPECT_LE(size, 128) << "more pixels than a phone shows of it";
        // Not a flat tile: at least a second colour, or a shape against a clear ground.
        EXPECT_GE(d.colours.size() + (d.transparent > 0 ? 1 : 0), 2u);
        if (path.parent_path().filename() == "icons") {
            // For a 64 by 64 icon this asks for more than 4096 / 8 = 512 clear pixels.
            EXPECT_GT(d.transparent, size * size / 8) << "an icon is a shape, not a filled square";
        }
        // File size stands in cheaply for content. Different pictures can happen to share a size,
        // so only more than half need be distinct: 40 pictures need at least 21 sizes.
        distinctSizes.insert(fs::file_size(path));
    }
    // The pictures are all alike would show as a handful of file sizes.
    EXPECT_GT(distinctSizes.size(), wanted.size() / 2);
}

TEST(GeneratedPictures, TheSameRecipeGivesTheSameBytesAndPatternsTileAcrossTheEdge) {
    const auto* kind = assetgen::kindFor("textures");
    ASSERT_NE(kind, nullptr);
    // The two colours differ in blue, 0 against 0.2, so the blue channel alone tells patch from
    // background in the comparison below.
    const std::string text =
        R"({"size": 32, "colors": {"a": [1, 0.5, 0], "b": [0, 0, 0.2]}, "background": "a",
            "patterns": [{"pattern": "patches", "color": "b", "count": 5, "radius": 9, "seed": 3}]})";
    const assetgen::Content none;
    const auto first = assetgen::buildRecipeText(*kind, "t", text, "t.json", none);
    const auto second = assetgen::buildRecipeText(*kind, "t", text, "t.json", none);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].path, "textures/t.png");
    EXPECT_EQ(first[0].bytes, second[0].bytes);

    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load_from_memory(
        first[0].bytes.data(), static_cast<int>(first[0].bytes.size()), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr);
    ASSERT_EQ(w, 32);
    // A patch that reaches over one edge comes back at the other: opposite edges look alike far
    // more than two unrelated rows would.
    int sameLeftRight = 0, sameTopBottom = 0;
    // Offset 2 picks blue out of three bytes per pixel. For i = 1 the left pixel is number 32 and
    // the right one 63, so bytes 98 and 191 are compared. The second line does the same for the
    // top row and row 31. Up to four of the 32 pairs may differ, since a patch's outline can cross
    // the seam at a slant.
    for (int i = 0; i < 32; ++i) {
        sameLeftRight += px[(i * 32) * 3 + 2] == px[(i * 32 + 31) * 3 + 2];
        sameTopBottom += px[i * 3 + 2] == px[(31 * 32 + i) * 3 + 2];
    }
    stbi_image_free(px);
    EXPECT_GE(sameLeftRight, 28);
    EXPECT_GE(sameTopBottom, 28);
}

// One broken recipe with the error it must raise. The problem is matched as a part of the message,
// so the wording around it is free to change.
struct BadPicture {
    const char* what;
    const char* text;
    const char* field;
    const char* problem;
};

// Fields are written as a path with indices from 0: the 2 in [1, 2, 1] is colors.a[1]. A picture
// with nothing to draw is reported under "shapes", although its recipe has no such field.
const BadPicture kBadPictures[] = {
    {"unknown colour",
     R"({"colors": {"a": [1, 1, 1]}, "shapes": [{"shape": "rect", "color": "b"}]})",
     "shapes[0].color", "no colour \"b\""},
    {"colour out of range", R"({"colors": {"a": [1, 2, 1]}, "background": "a"})", "colors.a[1]",
     "outside 0 to 1"},
    {"colour of two numbers", R"({"colors": {"a": [1, 1]}, "background": "a"})", "colors.a",
     "three numbers"},
    {"polygon of two points",
     R"({"colors": {"a": [1, 1, 1]}, "shapes": [{"shape": "polygon", "color": "a", "points": [[0, 0], [9, 9]]}]})",
     "shapes[0].points", "at least three"},
    {"unknown shape",
     R"({"colors": {"a": [1, 1, 1]}, "shapes": [{"shape": "star", "color": "a"}]})",
     "shapes[0].shape", "star"},
    {"unknown pattern",
     R"({"colors": {"a": [1, 1, 1]}, "background": "a", "patterns": [{"pattern": "plaid", "color": "a"}]})",
     "patterns[0].pattern", "plaid"},
    {"misspelt field", R"({"colors": {"a": [1, 1, 1]}, "background": "a", "sise": 32})", "sise",
     "not a field"},
    {"huge picture", R"({"size": 100000, "colors": {"a": [1, 1, 1]}, "background": "a"})", "size",
     "outside"},
    {"non-finite position",
     R"({"colors": {"a": [1, 1, 1]}, "shapes": [{"shape": "rect", "color": "a", "at": [1e999, 0]}]})",
     "shapes[0].at[0]", "finite"},
    {"empty picture", R"({"colors": {"a": [1, 1, 1]}})", "shapes", "empty"},
};

TEST(GeneratedPictures, ABadRecipeNamesItsFileAndField) {
    // Textures and icons must reject the same mistakes in the same words, so each case runs
    // through both kinds.
    for (const char* folder : {"textures", "icons"}) {
        const auto* kind = assetgen::kindFor(folder);
        ASSERT_NE(kind, nullptr);
        for (const auto& bad : kBadPictures) {
            SCOPED_TRACE(std::string(folder) + ": " + bad.what);
            try {
                assetgen::buildRecipeText(*kind, "p", bad.text, "content/recipes/p.json", {});
                ADD_FAILURE() << "built without an error";
            } catch (const assetgen::RecipeError& e) {
                EXPECT_EQ(e.file, "content/recipes/p.json");
                EXPECT_EQ(e.field, bad.field);
                EXPECT_NE(std::string(e.what()).find(bad.problem), std::string::npos) << e.what();
            }
        }
    }
}

TEST(GeneratedPictures, ATextureTheContentListsWithoutARecipeIsAnError) {
    const auto* kind = assetgen::kindFor("textures");
    // The content maps a file's path to its parsed JSON, and that path is what the error must
    // carry as its file.
    const assetgen::Content content{
        {{"content/assets/skins.json",
          nlohmann::json::parse(R"({"textures": [{"name": "kitten_tabby"},
                                                                             {"name": "kitten_spot"}]})")}}};
    std::vector<assetgen::RecipeError> errors;
    // The second argument names the recipes that exist. The first texture is among them and the
    // second is not, so the single error points at index 1.
    kind->checkSet(content, {"kitten_tabby"}, errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].file, "content/assets/skins.json");
    EXPECT_EQ(errors[0].field, "textures[1]");
    EXPECT_NE(std::string(errors[0].what()).find("kitten_spot"), std::string::npos);
}

}  // namespace

namespace {

// A phone download: every generated asset together, sounds, models and pictures, within 5 MB.
TEST(GeneratedAssets, TheWholeSetStaysWithinFiveMegabytes) {
    const auto manifest = readJson(kAssets / "manifest.json");
    std::uintmax_t total = 0;
    for (const auto& entry : manifest)
        total += entry.at("bytes").get<std::uintmax_t>();
    // An empty manifest would pass the upper limit with a total of 0, so the sum must also be
    // positive.
    EXPECT_GT(total, 0u);
    EXPECT_LE(total, 5'000'000u) << "the generated assets take " << total << " bytes";
}

}  // namespace
