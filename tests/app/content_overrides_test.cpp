// `pounce play --set`: tuning values changed as their scene loads, and the run refused with
// exit 2 and the override's words when a target does not fit the content.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "command_run.h"

namespace {

using Played = pounce::testing::CommandRun;

// A script run from `scene` on the game's own content with the given --set options.
Played play(const std::string& sets, const std::string& scene, const std::string& script) {
    static int serial = 0;
    const std::string path = ::testing::TempDir() + "overrides_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                             std::to_string(++serial) + ".pounce";
    std::ofstream(path) << script;
    return pounce::testing::shell(std::string(POUNCE_BINARY) + " play --prefs :memory: --content " +
                                  POUNCE_CONTENT_DIR + " --scene \"" + scene + "\" --script " +
                                  path + " " + sets);
}

TEST(ContentOverrides, ChangeTheValuesTheSceneLoadsWith) {
    // Entries of a list by field name alone and by object and type; a component of an included
    // part by its type, and a whole value by object path; the rest as the files have it.
    const Played r = play(
        "--set 'weaponPannel.NeedScore[4]=450' --set 'weaponPannel/Screen.@weaponSelection."
        "NeedScore[5]=901'",
        "weaponPannel", R"(expect @weaponSelection.NeedScore[4] == 450
expect @weaponSelection.NeedScore[3] == 450
expect @weaponSelection.NeedScore[5] == 901
expect @weaponSelection.NeedScore[6] == 1200
)");
    EXPECT_EQ(r.code, 0) << r.out;

    const Played level = play(
        "--set 'Dry.@Level1.enemies[0]=\"Zombie\"' --set 'Dry/Level.@Level1."
        "points=[\"SpawnPoints/P1\"]'",
        "Dry", R"(expect @Level1.enemies[0] == "Zombie"
expect @Level1.points[0].name == "P1"
expect count Level1 == 1
)");
    EXPECT_EQ(level.code, 0) << level.out;
}

TEST(ContentOverrides, ATargetThatDoesNotFitFailsTheRunAtItsStart) {
    struct Case {
        const char* set;
        const char* says;
    };
    const Case cases[] = {
        {"Nowhere.NeedScore=1", "--set Nowhere.NeedScore=1: no scene \"Nowhere\"; the build has"},
        // The message names its --set already: nothing is added after it.
        {"weaponPannel.Nope=1",
         "--set weaponPannel.Nope=1: no component in scene \"weaponPannel\" has a field "
         "\"Nope\"\n"},
        {"weaponPannel/Canvas/Gone.NeedScore=1", "no object \"Canvas/Gone\" in scene"},
        {"weaponPannel.@Nope.x=1", "no component type \"Nope\""},
        {"weaponPannel.@Level1.enemies=[]", "no component Level1 in scene \"weaponPannel\""},
        {"weaponPannel.NeedScore[9]=1", "NeedScore has 9 entries ([0] to [8])"},
        {"weaponPannel.NeedScore[1][0]=1", "NeedScore[1] is not a list in the scene file"},
        {"weaponPannel.NeedScore[4]=\"many\"",
         "weaponSelection.NeedScore[4]: expected a whole number, got \"many\" (with --set"},
        // A template named by --set is a file of the content folder, like one named by content.
        {"Dry.@Level1.enemies[0]=\"/any/absolute/evil\"",
         "templates: template \"/any/absolute/evil\" names a file outside the content folder"},
        {"Dry.@Level1.enemies[0]=\"../../x\"",
         "templates: template \"../../x\" names a file outside the content folder"},
        {"weaponPannel.NeedScore", "no '='"},
        {"weaponPannel.NeedScore[x]=1", "an index is [N]"},
    };
    for (const Case& c : cases) {
        // A script for another scene: the override's scene is checked before the run starts.
        const Played r = play(std::string("--set '") + c.set + "'", "Main Menu", "frames 1\n");
        EXPECT_EQ(r.code, 2) << c.set << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.set << "\n" << r.out;
    }
}

// An override expands the scene's parts to find its target, as the loader does: parts that
// include each other twice at every level once took all the memory there was here, before the
// loader could count them. The run is refused with the loader's count instead.
TEST(ContentOverrides, ASceneThatExpandsBeyondItsLimitIsRefusedNotExpanded) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / "overrides_doubling";
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "parts");
    std::ofstream(dir / "build.json") << R"({"scenes": ["S"]})";
    std::ofstream(dir / "scenes/S.json") << R"({"objects": [{"include": "x0"},
        {"name": "T", "components": [{"type": "Text", "text": "a"}]}]})";
    for (int i = 0; i < 24; ++i)
        std::ofstream(dir / "parts" / ("x" + std::to_string(i) + ".json"))
            << R"({"name": "x", "children": [{"include": "x)" << i + 1 << R"("}, {"include": "x)"
            << i + 1 << R"("}]})";
    std::ofstream(dir / "parts/x24.json") << R"({"name": "x"})";
    const std::string script = (dir / "one.pounce").string();
    std::ofstream(script) << "frames 1\n";
    const Played r = pounce::testing::shell(
        std::string(POUNCE_BINARY) + " play --prefs :memory: --content " + dir.string() +
        " --scene S --script " + script + " --set 'S.@Text.text=\"b\"'");
    EXPECT_EQ(r.code, 2) << r.out;
    // The override has expanded the first include in place already: the chain starts below.
    EXPECT_NE(r.out.find("S.json: the objects would number 33554432, more than the 100000 a file "
                         "may build: parts \"x1\" > \"x2\""),
              std::string::npos)
        << r.out;
    fs::remove_all(dir);
}

}  // namespace
