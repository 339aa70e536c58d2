// Bad recipes are content errors naming the file and the field, never a crash or a silent guess.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "generator.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own empty directory, under TEST_TMPDIR when that is set and the system's
// temporary directory otherwise: scratch("bad") ends in assetgen/bad. Two tests that used the same
// name would wipe each other's files.
fs::path scratch(const std::string& name) {
    const char* root = std::getenv("TEST_TMPDIR");
    fs::path dir = fs::path(root ? root : fs::temp_directory_path().string()) / "assetgen" / name;
    // Leftovers go first: an old manifest.json or WAV from an earlier run could decide the tests
    // that check which files exist.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Makes the parent directories because std::ofstream creates none. The stream is a temporary,
// closed at the end of its statement, so the text is on disk before the generator reads it.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Looks a kind up by its folder. The result refers into the list of registered kinds, and an
// unknown folder throws, which fails the test.
const assetgen::RecipeKind& kind(const std::string& folder) {
    for (const auto& k : assetgen::registeredKinds())
        if (k.folder == folder) return k;
    throw std::runtime_error("no kind " + folder);
}

// The content names one clip, "beep", of 0.2 s.
assetgen::Content contentWithBeep() {
    // The path is part of what is tested: the "length unlike the content's" row expects it in its
    // message.
    return {{{"content/assets/test.json", nlohmann::json::parse(R"({"audio": {"beep": 0.2}})")}}};
}

// One row of the table. A recipe named "beep" may leave its length out, since the content gives
// 0.2 s; "spare" is not in the content, so it has to bring its own. An empty field expects an
// error that names no field.
struct BadRecipe {
    const char* what;
    const char* name;  // the recipe's file stem
    const char* text;
    const char* field;
    const char* problem;  // part of the message
};

// Apart from the fault it is there for, a row should be sound, or another error could be reported
// first. At tempo 120 the four steps of "C4 . . ." make a 0.5 s pattern, so a length of 1 holds
// two and 1.2 would hold 2.4. 1e999 is too large for a double. Two layers of 600 s at 44100 come
// to 52,920,000 samples, and the error is expected on the second layer, where the sum goes too
// far.
const BadRecipe kBadRecipes[] = {
    {"unknown oscillator", "beep", R"({"layers": [{"wave": "sawx"}]})", "layers[0].wave",
     "unknown oscillator \"sawx\""},
    {"negative length", "spare", R"({"length": -0.5, "layers": [{}]})", "length", "above 0"},
    {"infinite number", "beep", R"({"layers": [{"freq": 1e999}]})", "layers[0].freq", "finite"},
    {"misspelt field", "beep", R"({"layers": [{"frq": 300}]})", "layers[0].frq", "not a field"},
    {"number as text", "beep", R"({"peak": "loud", "layers": [{}]})", "peak", "number"},
    {"level out of range", "beep", R"({"layers": [{"envelope": {"sustain": 2}}]})",
     "layers[0].envelope.sustain", "outside 0 to 1"},
    {"layer past the end", "beep", R"({"layers": [{"start": 0.5}]})", "layers[0].start", "outside"},
    {"length unlike the content's", "beep", R"({"length": 0.5, "layers": [{}]})", "length",
     "differs from the 0.2 s that content/assets/test.json gives"},
    {"length nobody gives", "spare", R"({"layers": [{}]})", "length", "is missing"},
    {"neither effect nor loop", "beep", R"({"peak": 0.5})", "", "exactly one of them"},
    {"no layers", "beep", R"({"layers": []})", "layers", "at least one"},
    {"loop of a broken pattern", "spare",
     R"({"length": 1, "music": {"tempo": 120, "instruments": {"a": {}},
         "tracks": [{"instrument": "a", "notes": "C4 . . ."}, {"instrument": "a", "notes": "x ."}]}})",
     "music.tracks[1].notes", "has 2 steps where the first track has 4"},
    {"loop of no whole patterns", "spare",
     R"({"length": 1.2, "music": {"tempo": 120, "instruments": {"a": {}},
         "tracks": [{"instrument": "a", "notes": "C4 . . ."}]}})",
     "length", "not a whole number of 0.5 s patterns"},
    {"unknown note", "spare",
     R"({"length": 1, "music": {"tempo": 120, "instruments": {"a": {}},
         "tracks": [{"instrument": "a", "notes": "C4 H9 . ."}]}})",
     "music.tracks[0].notes", "step 2 \"H9\" is not a note"},
    {"unknown instrument", "spare",
     R"({"length": 1, "music": {"tempo": 120, "instruments": {"a": {}},
         "tracks": [{"instrument": "b", "notes": "C4 . . ."}]}})",
     "music.tracks[0].instrument", "names no instrument \"b\""},
    {"not JSON", "beep", R"({"layers": [)", "", "is not valid JSON"},
    {"rate beyond any count", "beep", R"({"rate": 4e18, "layers": [{}]})", "rate",
     "4e+18 is not one of 11025, 22050, 44100"},
    {"far too much to render", "spare", R"({"length": 600, "rate": 44100, "layers": [{}, {}]})",
     "layers[1].length", "samples of voices in all"},
};

TEST(RecipeErrors, EachIsReportedWithItsFileAndField) {
    const fs::path dir = scratch("bad");
    const auto content = contentWithBeep();
    for (const auto& bad : kBadRecipes) {
        // All rows share one test, so the trace tells which one a failure belongs to.
        SCOPED_TRACE(bad.what);
        const fs::path file = dir / (std::string(bad.name) + ".json");
        writeFile(file, bad.text);
        // The error has to carry this path, not that of the scratch file the recipe is read from.
        const std::string shown = std::string("content/recipes/sounds/") + bad.name + ".json";
        try {
            assetgen::buildRecipe(kind("sounds"), file, shown, content);
            // Reached only when buildRecipe returns. The failure is not fatal, so the remaining
            // rows still run.
            ADD_FAILURE() << "built without an error";
        } catch (const assetgen::RecipeError& e) {
            EXPECT_EQ(e.file, shown);
            EXPECT_EQ(e.field, bad.field);
            EXPECT_NE(std::string(e.what()).find(bad.problem), std::string::npos) << e.what();
            // Searching backwards from position 0 can match only at the very start, so this checks
            // that the message begins with the file.
            EXPECT_EQ(std::string(e.what()).rfind(shown + ": ", 0), 0u) << e.what();
        }
    }
}

// One run over three clips: "beep" has a good recipe, "boop" a bad one and "honk" none.
TEST(RecipeErrors, ARunReportsEveryBadRecipeAndAClipWithoutOneAndWritesNoManifest) {
    const fs::path dir = scratch("run");
    writeFile(dir / "content/assets/test.json",
              R"({"audio": {"beep": 0.2, "boop": 0.1, "honk": 0.3}})");
    writeFile(dir / "recipes/sounds/beep.json", R"({"layers": [{"wave": "square", "freq": 880}]})");
    writeFile(dir / "recipes/sounds/boop.json", R"({"layers": [{"wave": "kazoo"}]})");
    const auto result = assetgen::runGenerator({dir / "recipes", dir / "content", dir / "out"});
    // Fatal, because the lines below index both errors.
    ASSERT_EQ(result.errors.size(), 2u);
    EXPECT_EQ(result.errors[0].file, "content/recipes/sounds/boop.json");
    EXPECT_EQ(result.errors[0].field, "layers[0].wave");
    // A recipe that fails is still a recipe: only "honk" lacks one.
    EXPECT_EQ(result.errors[1].file, "content/assets/test.json");
    EXPECT_EQ(result.errors[1].field, "audio.honk");
    // Errors elsewhere don't hold back a good recipe's output; only the manifest is withheld.
    EXPECT_TRUE(fs::exists(dir / "out/sounds/beep.wav"));
    EXPECT_FALSE(fs::exists(dir / "out/manifest.json"));
}

}  // namespace

namespace {

// Runs the generator twice over the same output directory, with one recipe removed in between.
TEST(GeneratorRun, ARecipeTakenAwayTakesItsOutputWithItAndLeavesOtherFilesAlone) {
    const fs::path dir = scratch("dropped");
    writeFile(dir / "content/assets/test.json", R"({"audio": {"beep": 0.2}})");
    writeFile(dir / "recipes/sounds/beep.json", R"({"layers": [{"freq": 880}]})");
    writeFile(dir / "recipes/sounds/spare.json", R"({"length": 0.1, "layers": [{}]})");
    writeFile(dir / "out/notes.txt", "not the generator's");
    const assetgen::GeneratorSettings settings{dir / "recipes", dir / "content", dir / "out"};
    ASSERT_TRUE(assetgen::runGenerator(settings).errors.empty());
    // Without this, the file's absence after the second run would prove nothing.
    ASSERT_TRUE(fs::exists(dir / "out/sounds/spare.wav"));
    fs::remove(dir / "recipes/sounds/spare.json");
    ASSERT_TRUE(assetgen::runGenerator(settings).errors.empty());
    EXPECT_FALSE(fs::exists(dir / "out/sounds/spare.wav"));
    EXPECT_TRUE(fs::exists(dir / "out/sounds/beep.wav"));
    // A file that no recipe produced has to survive the clearing of spare.wav.
    EXPECT_TRUE(fs::exists(dir / "out/notes.txt"));
}

}  // namespace
