/*
 * Feeds JSON scene text to the content loader and checks either the error it returns or the scene
 * that results. Most tests share a fixture whose Engine has already read the index of the test
 * content folder: text goes to `compileScene`, and an accepted blueprint goes to `startBlueprint`
 * before objects are looked up in the active scene. Component types declared here must be added to
 * the registry before JSON that names them is compiled. The registry is shared by the whole
 * process, so each test registers under a name of its own. The tests outside the fixture write
 * small content folders under the temp directory and load those instead.
 */
#include <filesystem>
#include <fstream>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/content.h"
#include "engine/engine.h"
#include "engine/engine_types.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/ui.h"
#include "recorder.h"

namespace pounce::testing {
namespace {

// Inside this namespace the fixture's name hides the loader class, which is why code that needs
// the loader itself writes `pounce::Content`. In the same way `::testing` needs its leading
// colons, because `pounce::testing` would be found first.
class Content : public ::testing::Test {
  protected:
    void SetUp() override {
        registerEngineTypes();
        registerRecorder();
        EngineOptions o;
        o.contentDir = POUNCE_ENGINE_TEST_CONTENT;
        engine = std::make_unique<Engine>(o);
        // `loadIndex` returns an error or nothing, so false means success. A fatal failure here
        // keeps the test body from running with an engine that has no index.
        ASSERT_FALSE(engine->scenes().loadIndex());
    }
    // Compiles only and starts nothing, so the engine's active scene is left alone. "t.json" is
    // just the file name that messages begin with, as the text comes from the string. An empty
    // result means the scene compiled.
    std::string errorOf(const std::string& json) {
        auto loaded = engine->scenes().content().compileScene(json, "t.json", "T");
        return loaded ? "" : loaded.error().message;
    }
    // Built afresh for each test, since gtest makes a new fixture object every time. Types added
    // to the registry outlive it.
    std::unique_ptr<Engine> engine;
};

// A message reads from the outside in: file, path of object names, component and field, then the
// reason. A fault in B, a child of A, is reported at "A/B".
TEST_F(Content, BadContentIsReportedWithFileObjectPathAndField) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "t.json: A: unknown component type \"Nope\""},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Text", "txt": "x"}]}]}]})",
         "t.json: A/B: Text has no field \"txt\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Text", "text": 3}]}]})",
         "t.json: A: Text.text: expected a string, got 3"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Slider", "maxValue": "big"}]}]})",
         "t.json: A: Slider.maxValue: expected a number, got \"big\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "AudioSource", "clip": "boom"}]}]})",
         "t.json: A: AudioSource.clip: no audio clip named \"boom\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Button", "onClick": [{"target": "B", "component": "Recorder", "handler": "Poke"}]}]}]})",
         "t.json: A: Button.onClick[0]: no object at \"B\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Recorder"}, {"type": "Button", "onClick": [{"target": "A", "component": "Recorder", "handler": "Jump"}]}]}]})",
         "t.json: A: Button.onClick[0]: Recorder has no handler \"Jump\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Recorder"}, {"type": "Button", "onClick": [{"target": "A", "component": "Recorder", "handler": "Say", "arg": true}]}]}]})",
         "t.json: A: Button.onClick[0]: Recorder.Say takes a string, got true"},
        {R"({"objects": [{"name": "A", "layer": 40}]})",
         "t.json: A: \"layer\" must be a whole number from 0 to 31"},
        {R"({"objects": [{"name": "A", "colour": 1}]})", "t.json: A: unknown key \"colour\""},
        // Of two faults in one entry, the one whose key sorts first is reported.
        {R"({"objects": [{"name": "A", "tag": 5, "colour": 1}]})",
         "t.json: A: unknown key \"colour\""},
        {R"({"objects": [{"name": "A", "zone": 1, "tag": 5}]})",
         "t.json: A: \"tag\" must be a string"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Text", "text": 3, "colour": 1}]}]})",
         "t.json: A: Text has no field \"colour\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Text", "text": 3, "width": 1}]}]})",
         "t.json: A: Text.text: expected a string, got 3"},
        {R"({"objects": [{"name": "A", "components": [{"text": 3, "type": "Text", "enabled": 1}]}]})",
         "t.json: A: Text.enabled: must be true or false"},
        {"{\"objects\": [\n  {\"name\": \"A\",,}\n]}",
         "t.json: bad JSON at line 2, column 16: syntax error while parsing object key"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Button", "onClick": [{"target": "A", "component": 3, "handler": "Poke"}]}]}]})",
         "t.json: A: Button.onClick[0]: a listener's \"component\" must be a type name"},
    };
    for (const auto& c : cases) {
        const std::string e = errorOf(c.json);
        // `rfind` from position 0 can match only at the start, so this is a prefix test. The
        // wanted text may stop early, as it does for the syntax error, whose ending is left open.
        EXPECT_EQ(e.rfind(c.message, 0), 0u) << "got: " << e << "\nwanted: " << c.message;
    }
}

TEST_F(Content, AComponentReferenceMustFindItsKindOnTheObject) {
    // `describe` ties the JSON key "label" to the member. The kind of component that the named
    // object must have comes from `Ref<Text>`, not from the JSON.
    struct Holder : Component {
        Ref<Text> label;
        static void describe(TypeBuilder<Holder>& t) { t.field("label", &Holder::label); }
    };
    // Has to come before compiling, or the scene would fail with an unknown component type instead
    // of the error under test.
    Registry::instance().add<Holder>("ContentTestHolder");
    EXPECT_EQ(
        errorOf(
            R"({"objects": [{"name": "H", "components": [{"type": "ContentTestHolder", "label": "L"}]},
                                     {"name": "L"}]})"),
        "t.json: H: ContentTestHolder.label: object \"L\" has no Text");
    auto ok = engine->scenes().content().compileScene(
        R"({"objects": [{"name": "H", "components": [{"type": "ContentTestHolder", "label": "L"}]},
                       {"name": "L", "components": [{"type": "Text", "text": "hi"}]}]})",
        "t.json", "T");
    // The text after `<<` is evaluated only when the assertion fails, so `error()` is not called
    // on a good result.
    ASSERT_TRUE(ok) << ok.error().message;
    // The same two objects as in the refused scene, but now L has a Text, so the reference can be
    // followed to it once the scene runs.
    engine->scenes().startBlueprint(ok.value());
    auto* h = engine->scenes().activeScene()->find("H")->getComponent<Holder>();
    ASSERT_TRUE(h->label);
    EXPECT_EQ(h->label->text, "hi");
}

// A path names the first object in depth-first order that lies along it, even when an earlier
// object of the same name leads nowhere; names many objects share are no obstacle.
TEST_F(Content, AReferencePathFindsTheFirstObjectAlongIt) {
    struct Pointer : Component {
        Ref<Text> label;
        static void describe(TypeBuilder<Pointer>& t) { t.field("label", &Pointer::label); }
    };
    Registry::instance().add<Pointer>("ContentTestPointer");
    // "A/B/C" passes over the first B, which holds only D, and takes the first C of the second B,
    // giving "b2 c"; the third B also has a C but comes later. "A/E" must likewise go on to the
    // second A. "B" finds the root object although three nested ones come earlier in depth-first
    // order, so a path starts at the roots. "A/C" fails because no level may be skipped.
    const std::string objects = R"(
        {"name": "A", "children": [
            {"name": "B", "children": [{"name": "D", "components": [{"type": "Text", "text": "b1 d"}]}]},
            {"name": "B", "children": [
                {"name": "C", "components": [{"type": "Text", "text": "b2 c"}]},
                {"name": "C", "components": [{"type": "Text", "text": "b2 c again"}]}]},
            {"name": "B", "children": [{"name": "C", "components": [{"type": "Text", "text": "b3 c"}]}]}]},
        {"name": "A", "children": [{"name": "E", "components": [{"type": "Text", "text": "a2 e"}]}]},
        {"name": "B", "components": [{"type": "Text", "text": "root b"}]})";
    struct Case {
        const char* path;
        const char* text;  // null: no such object
    };
    const Case cases[] = {
        {"A/B/C", "b2 c"}, {"A/B/D", "b1 d"}, {"A/E", "a2 e"},
        {"B", "root b"},   {"A/C", nullptr},  {"A/B/C/C", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The same objects every time, with P added as the last root so that it comes after
        // everything a path could match.
        const std::string json =
            R"({"objects": [)" + objects +
            R"(, {"name": "P", "components": [{"type": "ContentTestPointer", "label": ")" + c.path +
            R"("}]}]})";
        auto loaded = engine->scenes().content().compileScene(json, "t.json", "T");
        // A null text means that compiling itself must fail; there is then no blueprint to start,
        // so the loop moves on.
        if (!c.text) {
            ASSERT_FALSE(loaded);
            EXPECT_NE(loaded.error().message.find("no object at"), std::string::npos);
            continue;
        }
        ASSERT_TRUE(loaded) << loaded.error().message;
        engine->scenes().startBlueprint(loaded.value());
        // Looked up again in each pass, because every case starts a scene of its own.
        auto* p = engine->scenes().activeScene()->find("P")->getComponent<Pointer>();
        ASSERT_TRUE(p->label);
        EXPECT_EQ(p->label->text, c.text);
    }
}

// Many references in one file, from roots taken in turn and again (groups whose objects share
// their names, as a large scene's do), each find their own object.
TEST_F(Content, ManyReferencesInOneFileEachFindTheirOwnObject) {
    struct Pointers : Component {
        Ref<Text> label;
        static void describe(TypeBuilder<Pointers>& t) { t.field("label", &Pointers::label); }
    };
    Registry::instance().add<Pointers>("ContentTestPointers");
    std::string json = R"({"objects": [)";
    // Four groups of six children each. Title and O0 to O4 repeat in every group, so only the
    // group's name in a path tells them apart, and each text records which group it belongs to.
    for (int g = 0; g < 4; ++g) {
        json += fmt::format(R"({{"name": "G{}", "children": [)", g);
        // Doubled braces come out of `fmt::format` as single ones, so this gives `{"name": "G0",
        // "children": [` for the first group.
        json += fmt::format(
            R"({{"name": "Title", "components": [{{"type": "Text", "text": "g{}"}}]}})", g);
        // Each entry brings its own leading comma, which is right only because Title is already in
        // the list.
        for (int i = 0; i < 5; ++i)
            json += fmt::format(
                R"(, {{"name": "O{}", "components": [{{"type": "Text", "text": "g{} o{}"}}]}})", i,
                g, i);
        // The comma after the last group is valid JSON only because the Pointers object always
        // follows it.
        json += "]}, ";
    }
    // The order goes back to G0 after G1, repeats a path twice running and returns to G0 at the
    // end, so a root is met as new, as the current one and as one seen before.
    const char* const paths[] = {"G0/Title", "G1/O3", "G0/O1", "G2/Title",
                                 "G2/Title", "G2/O0", "G3/O4", "G0/Title"};
    // Runs parallel to `paths`: entry i is the text that P{i} must reach. Change the two together,
    // since the loops take their length from `paths` alone.
    const char* const texts[] = {"g0", "g1 o3", "g0 o1", "g2", "g2", "g2 o0", "g3 o4", "g0"};
    json += R"({"name": "Pointers", "children": [)";
    for (std::size_t i = 0; i < std::size(paths); ++i)
        json += fmt::format(
            R"({}{{"name": "P{}", "components": [{{"type": "ContentTestPointers", "label": "{}"}}]}})",
            i ? ", " : "", i, paths[i]);
    json += "]}]}";
    auto loaded = engine->scenes().content().compileScene(json, "t.json", "T");
    ASSERT_TRUE(loaded) << loaded.error().message;
    engine->scenes().startBlueprint(loaded.value());
    for (std::size_t i = 0; i < std::size(paths); ++i) {
        SCOPED_TRACE(paths[i]);
        // The pointer objects are children of "Pointers", so each is found by its path.
        auto* p = engine->scenes().activeScene()->find(fmt::format("Pointers/P{}", i));
        ASSERT_TRUE(p);
        ASSERT_TRUE(p->getComponent<Pointers>()->label);
        EXPECT_EQ(p->getComponent<Pointers>()->label->text, texts[i]);
    }
}

TEST_F(Content, RotationFieldsReadAndWriteEulerDegrees) {
    struct Turner : Component {
        // Forward turned by an all-zero quaternion stays (0, 0, 1), so the check on `forward.x`
        // below passes only if the field was really set from the JSON.
        glm::quat facing{0, 0, 0, 0};
        static void describe(TypeBuilder<Turner>& t) { t.field("facing", &Turner::facing); }
    };
    Registry::instance().add<Turner>("ContentTestTurner");
    // Two angles are refused rather than filled up with a zero.
    EXPECT_EQ(
        errorOf(
            R"({"objects": [{"name": "T", "components": [{"type": "ContentTestTurner", "facing": [0, 90]}]}]})"),
        "t.json: T: ContentTestTurner.facing: expected Euler angles [x, y, z] in degrees, got "
        "[0,90]");
    auto ok = engine->scenes().content().compileScene(
        R"({"objects": [{"name": "T", "components": [{"type": "ContentTestTurner", "facing": [0, 90, 0]}]}]})",
        "t.json", "T");
    ASSERT_TRUE(ok) << ok.error().message;
    engine->scenes().startBlueprint(ok.value());
    auto* t = engine->scenes().activeScene()->find("T")->getComponent<Turner>();
    // A turn of 90 degrees about y carries +z onto +x, so forward should come out as (1, 0, 0).
    const glm::vec3 forward = t->facing * glm::vec3(0, 0, 1);
    EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-5f);
    const FieldInfo* f = t->typeInfo()->field("facing");
    // Through the field a rotation is a vector of degrees in both directions. 270 must read back
    // as 270, not as the equal turn of -90.
    ASSERT_TRUE(f->set(*t, glm::vec3(0, 270, 0)));
    EXPECT_NEAR(f->get(*t).asVec3().y, 270.0f, 1e-3f);
    // A single number is no rotation: `set` reports false instead of converting it.
    EXPECT_FALSE(f->set(*t, 3.0));
}

TEST_F(Content, ABrokenSceneInTheBuildNeverHalfLoads) {
    // A working scene has to be running first, so that there is something for the failed start to
    // leave in place.
    ASSERT_TRUE(engine->scenes().startWith("First"));
    std::string error;
    EXPECT_FALSE(engine->scenes().startWith("Broken", &error));
    // A search rather than a prefix test, because the message starts with the folder the file was
    // read from.
    EXPECT_NE(error.find("Broken.json: Root: Button.onClick[0]: no object at \"Nowhere\""),
              std::string::npos)
        << error;
    EXPECT_EQ(engine->scenes().activeSceneName(), "First");
    // The refused scene has a Root too, as its error shows, so the scene name checked above is
    // what tells the two apart.
    EXPECT_TRUE(engine->scenes().activeScene()->find("Root"));
}

TEST_F(Content, SceneBoundListenersCallHandlersWithTheirArguments) {
    registerRecorder();
    journal().clear();
    // The third listener gives no component: its handler, SetActive, belongs to the object itself,
    // here Panel.
    auto ok = engine->scenes().content().compileScene(R"({"objects": [
        {"name": "R", "components": [{"type": "Recorder", "label": "r"}]},
        {"name": "Panel"},
        {"name": "B", "components": [{"type": "Button", "onClick": [
            {"target": "R", "component": "Recorder", "handler": "Poke"},
            {"target": "R", "component": "Recorder", "handler": "Say", "arg": "hi"},
            {"target": "Panel", "handler": "SetActive", "arg": false}]}]}]})",
                                                      "t.json", "T");
    ASSERT_TRUE(ok) << ok.error().message;
    engine->scenes().startBlueprint(ok.value());
    // Cleared again after the start, so that the exact comparison below sees only what the press
    // writes.
    journal().clear();
    Scene& s = *engine->scenes().activeScene();
    ASSERT_TRUE(s.find("B")->getComponent<Button>()->press());
    // Compares the whole journal, so the listeners must run once each and in the order they are
    // listed.
    EXPECT_EQ(journal(), (std::vector<std::string>{"r:poke", "r:say hi"}));
    EXPECT_FALSE(s.find("Panel")->activeSelf());
}

TEST_F(Content, PartsAreIncludedInPlaceWithTheEntrysOverrides) {
    // The part is included twice. The first entry replaces only its position, the second only its
    // name and active flag; whatever an entry leaves out comes from the part.
    auto ok = engine->scenes().content().compileScene(
        R"({"objects": [{"include": "labelled", "position": [5, 0, 0]},
                       {"include": "labelled", "name": "Other", "active": false}]})",
        "t.json", "T");
    ASSERT_TRUE(ok) << ok.error().message;
    engine->scenes().startBlueprint(ok.value());
    Scene& s = *engine->scenes().activeScene();
    GameObject* a = s.find("Labelled");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->transform().position(), glm::vec3(5, 0, 0));
    EXPECT_EQ(a->findChild("Label")->getComponent<Text>()->text, "part");
    GameObject* b = s.find("Other");
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->activeSelf());
    // This entry gives no position, so the part's own (1, 2, 3) remains, untouched by the other
    // entry's override.
    EXPECT_EQ(b->transform().position(), glm::vec3(1, 2, 3));
    ASSERT_TRUE(a->getComponent<Button>()->press());  // its reference resolved in this scene
    EXPECT_FALSE(a->findChild("Label")->activeSelf());

    struct Case {
        const char* json;
        const char* message;
    };
    // A part that cannot be read is reported under its own file. A fault inside a part is reported
    // under the scene that includes it, with the part's name added at the end.
    const Case cases[] = {
        {R"({"objects": [{"include": "nothing"}]})",
         "parts/nothing.json: cannot read the part file"},
        {R"({"objects": [{"include": "loop"}]})", "t.json: part \"loop\" includes itself"},
        {R"({"objects": [{"include": 3}]})", "t.json: \"include\" must name a part"},
        {R"({"objects": [{"include": "broken"}]})",
         "t.json: Broken: Text.text: expected a string, got 3 (in part \"broken\")"},
    };
    for (const auto& c : cases) {
        const std::string e = errorOf(c.json);
        EXPECT_NE(e.find(c.message), std::string::npos)
            << "got: " << e << "\nwanted: " << c.message;
    }
}
// Textures and sprites are names, or names with the colour a front end may draw them in.
TEST(ContentAssets, TexturesAndSpritesMayGiveTheirColour) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "pounce_asset_colours";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "build.json") << R"({"scenes": ["X"]})";
    // Overwrites assets.json and loads it with a new engine. The engine is returned with the
    // message because the textures and sprites are reached through it and must still be there when
    // the caller checks them.
    const auto load = [&](const std::string& assets) {
        std::ofstream(dir / "assets.json") << assets;
        EngineOptions o;
        o.contentDir = dir;
        auto engine = std::make_unique<Engine>(o);
        auto error = engine->scenes().loadIndex();
        return std::make_pair(std::move(engine), error ? error->message : std::string());
    };
    auto [engine, error] = load(R"({"textures": ["plain", {"name": "fur", "color": [1, 0.5, 0]}],
                                    "sprites": [{"name": "coin", "color": [1, 1, 0, 0.5]}]})");
    ASSERT_EQ(error, "");
    EXPECT_FALSE(engine->assets().texture("plain")->color);
    // Three numbers are a colour with full alpha, so [1, 0.5, 0] becomes (1, 0.5, 0, 1). A fourth
    // number sets the alpha, as for the coin.
    EXPECT_EQ(*engine->assets().texture("fur")->color, glm::vec4(1, 0.5f, 0, 1));
    EXPECT_EQ(*engine->assets().sprite("coin")->color, glm::vec4(1, 1, 0, 0.5f));
    // Ends the first engine before `load` makes another, so no two exist at once in this test.
    engine.reset();

    // A channel of 2 and a colour of two channels are faults of the colour and name the texture. A
    // misspelt key or an entry without a name is reported against the whole list.
    const char* const bad[][2] = {
        {R"({"textures": [{"name": "fur", "color": [1, 2, 0]}]})", "textures.fur: \"color\" is"},
        {R"({"textures": [{"name": "fur", "color": [1, 0]}]})", "textures.fur: \"color\" is"},
        {R"({"sprites": [{"name": "coin", "colour": [1, 1, 1]}]})",
         "\"sprites\" is a list of names"},
        {R"({"textures": [{"color": [1, 1, 1]}]})", "\"textures\" is a list of names"},
    };
    for (const auto& [assets, says] : bad) {
        auto [e, message] = load(assets);
        EXPECT_NE(message.find(says), std::string::npos) << assets << "\ngot: " << message;
    }
}

// Files that once crashed the loader are kept, as they were, in tests/engine/reproducers.
std::string reproducer(const std::string& name) {
    // Read in binary so that the bytes reach the loader exactly as stored.
    std::ifstream in(std::string(POUNCE_ENGINE_TEST_CONTENT) + "/../reproducers/" + name,
                     std::ios::binary);
    // An ASSERT would not compile in a function that returns a value. If the file cannot be opened
    // the test is marked failed and the result is an empty string.
    EXPECT_TRUE(in) << name;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// `depth` objects, each the only child of the one before.
std::string nestedScene(int depth) {
    // Both loops start at 1 because the leaf is itself one of the objects: depth 3 gives n/n/leaf,
    // and depth 1 the leaf alone.
    std::string s = R"({"objects": [)";
    for (int i = 1; i < depth; ++i)
        s += R"({"name": "n", "children": [)";
    s += R"({"name": "leaf"})";
    for (int i = 1; i < depth; ++i)
        s += "]}";
    return s + "]}";
}

// Two separate limits are at work: 512 levels of JSON brackets and 100 levels of objects. Each
// parent object opens a brace and a bracket, so 101 nested objects need 2 + 100 * 2 + 1 = 203 JSON
// levels. That is well within the first limit, so the second one must answer.
TEST_F(Content, NestingBeyondTheLimitsIsAnErrorThatNamesTheLimit) {
    // 14,000 levels of children once overflowed the stack.
    EXPECT_EQ(errorOf(reproducer("deep_children.json")),
              "t.json: bad JSON at line 1, column 6899: nested deeper than 512 levels");
    EXPECT_EQ(errorOf(nestedScene(100)), "");
    const std::string e = errorOf(nestedScene(101));
    EXPECT_EQ(e.rfind("t.json: n/n/n/", 0), 0u) << e;
    // The path stops at the 100th object, an "n", whose child would be one level too deep; the
    // leaf itself is not named.
    EXPECT_NE(e.find("/n: objects nest deeper than 100 levels"), std::string::npos) << e;
    // A deep path resolves, and so does the first of two objects with the same path.
    EXPECT_EQ(errorOf(R"({"objects": [{"name": "A"}, {"name": "A", "children": [{"name": "B"}]},
        {"name": "C", "components": [{"type": "Button", "onClick": [
            {"target": "A/B", "handler": "SetActive", "arg": true},
            {"target": "A", "handler": "SetActive", "arg": true}]}]}]})"),
              "");
    // "A/B" exists here, but a slash at the end is not ignored: the path then leads to no object.
    EXPECT_EQ(errorOf(R"({"objects": [{"name": "A", "children": [{"name": "B"}]},
        {"name": "C", "components": [{"type": "Button", "onClick": [
            {"target": "A/B/", "handler": "SetActive", "arg": true}]}]}]})"),
              "t.json: C: Button.onClick[0]: no object at \"A/B/\"");
}

// Despite its name it adds nothing up: `Count` stores the value it is given, so `count` shows the
// last one that reached the handler. The `int` parameter is what sets the range the event value
// must fit.
struct Counter : Component {
    int count = 0;
    void Count(int n) { count = n; }
    static void describe(TypeBuilder<Counter>& t) { t.handler("Count", &Counter::Count); }
};

TEST_F(Content, AnEventValueOutOfAHandlersRangeIsRefusedWithALogLine) {
    Registry::instance().add<Counter>("ContentTestCounter");
    auto ok = engine->scenes().content().compileScene(R"({"objects": [
        {"name": "C", "components": [{"type": "ContentTestCounter"}]},
        {"name": "S", "components": [{"type": "Slider", "maxValue": 1e10, "wholeNumbers": true,
            "onValueChanged": [{"target": "C", "component": "ContentTestCounter", "handler": "Count"}]}]}]})",
                                                      "t.json", "T");
    ASSERT_TRUE(ok) << ok.error().message;
    engine->scenes().startBlueprint(ok.value());
    Scene& s = *engine->scenes().activeScene();
    auto* slider = s.find("S")->getComponent<Slider>();
    auto* counter = s.find("C")->getComponent<Counter>();
    slider->setValue(12.0f);
    EXPECT_EQ(counter->count, 12);
    // 2^32, which a float holds exactly and which lies below the slider's maximum of 1e10, but
    // beyond the largest int. The handler must not be called at all, so the 12 from before stays.
    slider->setValue(4294967296.0f);
    EXPECT_EQ(counter->count, 12);
    EXPECT_EQ(
        engine->log().lines().back(),
        "Listener ContentTestCounter.Count needs a whole number: 4294967296 is out of range for an "
        "int (-2147483648 to 2147483647)");
}

TEST_F(Content, LongValuesAreQuotedShort) {
    const std::string big(1000000, 'x');
    const std::string e =
        errorOf(R"({"objects": [{"name": "A", "components": [{"type": "Slider", "maxValue": ")" +
                big + R"("}]}]})");
    // The value with its two quotes is 1000002 bytes long. The first 200 are shown, the opening
    // quote and 199 letters, which leaves 1000002 - 200 = 999802.
    EXPECT_EQ(e, "t.json: A: Slider.maxValue: expected a number, got \"" + std::string(199, 'x') +
                     "... (999802 more bytes)");
}

// The JSON gives this field a template's name, so a scene that uses the component makes the loader
// read that template's file.
struct TemplateHolder : Component {
    const Template* enemy = nullptr;
    static void describe(TypeBuilder<TemplateHolder>& t) {
        t.field("enemy", &TemplateHolder::enemy);
    }
};

// Every file the loader reads goes through the same JSON checks: a number beyond double's
// range (which the JSON library reports apart from syntax errors) once aborted the program.
TEST(ContentFiles, EveryJsonErrorIsAContentErrorInEveryFileTheLoaderReads) {
    registerEngineTypes();
    Registry::instance().add<TemplateHolder>("ContentTestTemplateHolder");
    namespace fs = std::filesystem;
    // A complete folder that loads without error. Scene S includes part p and names template T, so
    // asking for S reaches both of those files too.
    const std::map<std::string, std::string> valid = {
        {"build.json", R"({"scenes": ["S"]})"},
        {"assets.json", R"({"audio": {"click": 0.25}})"},
        {"assets/more.json", R"({"textures": ["skin"]})"},
        {"scenes/S.json", R"({"objects": [{"include": "p"},
            {"name": "H", "components": [{"type": "ContentTestTemplateHolder", "enemy": "T"}]}]})"},
        {"parts/p.json", R"({"name": "P"})"},
        {"templates/T.json", R"({"name": "T"})"},
    };
    struct Case {
        const char* file;
        std::string text;
    };
    // One case for each file in `valid`. The largest double is about 1.8e308, so even 2e308 is too
    // large to be read.
    const Case cases[] = {
        {"build.json", reproducer("build_number_beyond_double.json")},
        {"assets.json", R"({"audio": {"click": 1e309}})"},
        {"assets/more.json", R"({"textures": ["skin", -1e400]})"},
        {"scenes/S.json", reproducer("number_beyond_double.json")},
        {"parts/p.json", R"({"name": "P", "position": [1e309, 0, 0]})"},
        {"templates/T.json", R"({"name": "T", "components": [{"type": "Text", "text": 2e308}]})"},
    };
    const fs::path root = fs::path(::testing::TempDir()) / "content_files_test";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Starts from an empty folder, which also clears away what an earlier run left behind if
        // it stopped at a failed assertion.
        fs::remove_all(root);
        // Takes copies, so replacing `text` breaks one file for this case only and leaves `valid`
        // whole for the next.
        for (auto [file, text] : valid) {
            if (file == c.file) text = c.text;
            fs::create_directories((root / file).parent_path());
            // The temporary stream is closed at the end of the statement, so the text is on disk
            // before the loader opens the file.
            std::ofstream(root / file) << text;
        }
        AssetTable assets;
        pounce::Content content(root, assets);
        auto error = content.loadIndex();
        // The scene is asked for only when the index loaded. A fault in build.json, for instance,
        // ends the load before S is looked at, while one in a part or template shows up only here.
        if (!error)
            if (auto s = content.scene("S"); !s) error = s.error();
        ASSERT_TRUE(error);
        // The message must begin with the path of the faulty file itself, even when that file was
        // reached through scene S.
        EXPECT_EQ(error->message.rfind((root / c.file).string() + ": bad JSON: number overflow", 0),
                  0u)
            << error->message;
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace pounce::testing
