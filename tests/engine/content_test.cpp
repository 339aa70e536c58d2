#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/engine_types.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/ui.h"
#include "recorder.h"

namespace pounce::testing {
namespace {

class Content : public ::testing::Test {
  protected:
    void SetUp() override {
        registerEngineTypes();
        registerRecorder();
        EngineOptions o;
        o.contentDir = POUNCE_ENGINE_TEST_CONTENT;
        engine = std::make_unique<Engine>(o);
        ASSERT_FALSE(engine->scenes().loadIndex());
    }
    std::string errorOf(const std::string& json) {
        auto loaded = engine->scenes().content().compileScene(json, "t.json", "T");
        return loaded ? "" : loaded.error->message;
    }
    std::unique_ptr<Engine> engine;
};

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
        {"{\"objects\": [\n  {\"name\": \"A\",,}\n]}",
         "t.json: bad JSON at line 2, column 16: syntax error while parsing object key"},
    };
    for (const auto& c : cases) {
        const std::string e = errorOf(c.json);
        EXPECT_EQ(e.rfind(c.message, 0), 0u) << "got: " << e << "\nwanted: " << c.message;
    }
}

TEST_F(Content, AComponentReferenceMustFindItsKindOnTheObject) {
    struct Holder : Component {
        Text* label = nullptr;
        static void describe(TypeBuilder<Holder>& t) { t.field("label", &Holder::label); }
    };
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
    ASSERT_TRUE(ok) << ok.error->message;
    engine->scenes().startBlueprint(ok.value);
    auto* h = engine->scenes().activeScene()->find("H")->getComponent<Holder>();
    ASSERT_TRUE(h->label);
    EXPECT_EQ(h->label->text, "hi");
}

TEST_F(Content, ABrokenSceneInTheBuildNeverHalfLoads) {
    ASSERT_TRUE(engine->scenes().startWith("First"));
    std::string error;
    EXPECT_FALSE(engine->scenes().startWith("Broken", &error));
    EXPECT_NE(error.find("Broken.json: Root: Button.onClick[0]: no object at \"Nowhere\""),
              std::string::npos)
        << error;
    EXPECT_EQ(engine->scenes().activeSceneName(), "First");
    EXPECT_TRUE(engine->scenes().activeScene()->find("Root"));
}

TEST_F(Content, SceneBoundListenersCallHandlersWithTheirArguments) {
    registerRecorder();
    journal().clear();
    auto ok = engine->scenes().content().compileScene(R"({"objects": [
        {"name": "R", "components": [{"type": "Recorder", "label": "r"}]},
        {"name": "Panel"},
        {"name": "B", "components": [{"type": "Button", "onClick": [
            {"target": "R", "component": "Recorder", "handler": "Poke"},
            {"target": "R", "component": "Recorder", "handler": "Say", "arg": "hi"},
            {"target": "Panel", "handler": "SetActive", "arg": false}]}]}]})",
                                                      "t.json", "T");
    ASSERT_TRUE(ok) << ok.error->message;
    engine->scenes().startBlueprint(ok.value);
    journal().clear();
    Scene& s = *engine->scenes().activeScene();
    ASSERT_TRUE(s.find("B")->getComponent<Button>()->press());
    EXPECT_EQ(journal(), (std::vector<std::string>{"r:poke", "r:say hi"}));
    EXPECT_FALSE(s.find("Panel")->activeSelf());
}

TEST_F(Content, PartsAreIncludedInPlaceWithTheEntrysOverrides) {
    auto ok = engine->scenes().content().compileScene(
        R"({"objects": [{"include": "labelled", "position": [5, 0, 0]},
                       {"include": "labelled", "name": "Other", "active": false}]})",
        "t.json", "T");
    ASSERT_TRUE(ok) << ok.error->message;
    engine->scenes().startBlueprint(ok.value);
    Scene& s = *engine->scenes().activeScene();
    GameObject* a = s.find("Labelled");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->transform().position(), glm::vec3(5, 0, 0));
    EXPECT_EQ(a->findChild("Label")->getComponent<Text>()->text, "part");
    GameObject* b = s.find("Other");
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(b->transform().position(), glm::vec3(1, 2, 3));
    ASSERT_TRUE(a->getComponent<Button>()->press());  // its reference resolved in this scene
    EXPECT_FALSE(a->findChild("Label")->activeSelf());

    struct Case {
        const char* json;
        const char* message;
    };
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
    EXPECT_EQ(*engine->assets().texture("fur")->color, glm::vec4(1, 0.5f, 0, 1));
    EXPECT_EQ(*engine->assets().sprite("coin")->color, glm::vec4(1, 1, 0, 0.5f));
    engine.reset();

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

}  // namespace
}  // namespace pounce::testing
