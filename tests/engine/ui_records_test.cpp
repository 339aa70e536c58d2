// Lists of plain records in scene fields, renderers with meshes and materials, rectangle
// positions and drags of user-interface objects.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/engine_types.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/ui.h"

namespace pounce::testing {
namespace {

struct Item {
    int lockState = 0;
    // A default other than zero lets the tests tell a kept default from a member that was merely
    // zeroed.
    int cost = 10000;
    std::string key;
    Ref<GameObject> marker;
    static void describe(RecordBuilder<Item>& r) {
        // The order of these calls is visible outside: the record's printed form and the "expected
        // a record Item" message list the fields in it.
        r.name("Item")
            .field("lockState", &Item::lockState)
            .field("cost", &Item::cost)
            .field("key", &Item::key)
            .field("marker", &Item::marker);
    }
};

struct Stall : Component {
    std::vector<Item> items;
    Item single;
    // Not described as fields; the tests read them directly to count how often the two handlers
    // were called.
    int begins = 0, ends = 0;
    void Begin() { ++begins; }
    void End() { ++ends; }
    static void describe(TypeBuilder<Stall>& t) {
        t.field("items", &Stall::items)
            .field("single", &Stall::single)
            .handler("Begin", &Stall::Begin)
            .handler("End", &Stall::End);
    }
};

class UiAndRecords : public ::testing::Test {
  protected:
    void SetUp() override {
        // Component types are registered before any scene is compiled, because scenes name them as
        // text. Stall is added to the shared registry again for each test, under the same name and
        // with the same type, which add accepts.
        registerEngineTypes();
        Registry::instance().add<Stall>("RecordTestStall");
        EngineOptions o;
        o.contentDir = POUNCE_ENGINE_TEST_CONTENT;
        engine = std::make_unique<Engine>(o);
        // Here false is the answer that lets the test go on, the reverse of what compileScene
        // returns.
        ASSERT_FALSE(engine->scenes().loadIndex());
    }
    // Compiles the scene without starting it. An empty text means that it compiled, so a missing
    // error fails the comparison with the expected message.
    std::string errorOf(const std::string& json) {
        auto loaded = engine->scenes().content().compileScene(json, "t.json", "T");
        return loaded ? "" : loaded.error().message;
    }
    Scene& start(const std::string& json) {
        auto loaded = engine->scenes().content().compileScene(json, "t.json", "T");
        // The streamed text is evaluated only when the check fails, so error() is not called for a
        // scene that compiled.
        EXPECT_TRUE(loaded) << loaded.error().message;
        engine->scenes().startBlueprint(loaded.value());
        return *engine->scenes().activeScene();
    }
    // Held by pointer so that SetUp can register the types and fill in the options before the
    // engine is made.
    std::unique_ptr<Engine> engine;
};

TEST_F(UiAndRecords, AListOfRecordsLoadsWhatTheSceneGivesAndKeepsTheDefaultsElse) {
    // "M" is listed after the object that refers to it, so the marker has to be resolved whatever
    // the order in the scene.
    Scene& s = start(R"({"objects": [
        {"name": "S", "components": [{"type": "RecordTestStall",
            "items": [{"cost": 4200, "key": "kitten_a", "marker": "M"}, {"lockState": 1}],
            "single": {"key": "one"}}]},
        {"name": "M"}]})");
    auto* stall = s.find("S")->getComponent<Stall>();
    ASSERT_EQ(stall->items.size(), 2u);
    EXPECT_EQ(stall->items[0].cost, 4200);
    EXPECT_EQ(stall->items[0].lockState, 0);
    EXPECT_EQ(stall->items[0].key, "kitten_a");
    EXPECT_EQ(stall->items[0].marker, s.find("M"));
    EXPECT_EQ(stall->items[1].cost, 10000);
    EXPECT_EQ(stall->items[1].lockState, 1);
    EXPECT_EQ(stall->single.key, "one");

    // Read as a record by name; set from a partial record, which changes only what it names.
    const FieldInfo* items = stall->typeInfo()->field("items");
    const Value v = items->get(*stall);
    ASSERT_TRUE(v.isArray());
    const Value::Record& first = v.asArray()[0].asRecord();
    EXPECT_EQ(first.find("cost")->asInt(), 4200);
    EXPECT_EQ(v.asArray()[1].toString(), R"({lockState: 1, cost: 10000, key: "", marker: null})");
    const FieldInfo* single = stall->typeInfo()->field("single");
    // A record value is a list of names beside a list of values, matched by position. Only
    // lockState is named here, so the key "one" from the scene must survive.
    EXPECT_TRUE(single->set(*stall, Value::Record{{"lockState"}, {Value(3)}}));
    EXPECT_EQ(stall->single.lockState, 3);
    EXPECT_EQ(stall->single.key, "one");
    // A wrong field or kind changes nothing, not even the fields before it.
    EXPECT_FALSE(single->set(*stall, Value::Record{{"lockState", "price"}, {Value(9), Value(1)}}));
    EXPECT_FALSE(single->set(*stall, Value::Record{{"lockState", "key"}, {Value(9), Value(2)}}));
    EXPECT_FALSE(single->set(*stall, Value(3)));
    EXPECT_EQ(stall->single.lockState, 3);
}

TEST_F(UiAndRecords, BadRecordsAreReportedWithTheEntryAndTheField) {
    struct Case {
        const char* items;
        const char* message;
    };
    // The expected texts give the way to the fault: file, object, component and field, then the
    // entry counted from 0 and the field inside it. In the second case the empty first entry is
    // fine, so the fault is at items[1].
    const Case cases[] = {
        {R"([{"kost": 1}])", "t.json: S: RecordTestStall.items[0]: Item has no field \"kost\""},
        {R"([{}, {"cost": "x"}])",
         "t.json: S: RecordTestStall.items[1].cost: expected a whole number, got \"x\""},
        {R"([3])",
         "t.json: S: RecordTestStall.items[0]: expected a record Item {lockState, cost, key, "
         "marker}, got 3"},
        {R"([{"marker": "Nowhere"}])",
         "t.json: S: RecordTestStall.items[0].marker: no object at \"Nowhere\""},
    };
    for (const auto& c : cases) {
        const std::string e = errorOf(
            std::string(
                R"({"objects": [{"name": "S", "components": [{"type": "RecordTestStall", "items": )") +
            c.items + "}]}]}");
        // rfind with position 0 can match only at the start, so this tests that the error begins
        // with the message and allows more text after it.
        EXPECT_EQ(e.rfind(c.message, 0), 0u) << "got: " << e << "\nwanted: " << c.message;
    }
}

TEST_F(UiAndRecords, ARendererStartsWithItsMaterialsTextureAndKeepsItsOwnCopy) {
    // A names only a material and must get its texture from there. B names both, and the texture
    // given in the scene must win over the material's fur_grey.
    Scene& s = start(R"({"objects": [
        {"name": "A", "components": [{"type": "Renderer", "mesh": "cat_body", "material": "orange"}]},
        {"name": "B", "components": [{"type": "Renderer", "material": "tinted", "mainTexture": "fur_orange"}]}]})");
    auto* a = s.find("A")->getComponent<Renderer>();
    ASSERT_TRUE(a->mesh && a->material && a->mainTexture);
    EXPECT_EQ(a->mesh->name, "cat_body");
    EXPECT_EQ(a->mainTexture->name, "fur_orange");
    auto* b = s.find("B")->getComponent<Renderer>();
    EXPECT_EQ(b->mainTexture->name, "fur_orange") << "the scene's own texture wins";
    EXPECT_EQ(b->material->mainTexture->name, "fur_grey");
    EXPECT_EQ(b->material->color, glm::vec4(1, 0.5f, 0.5f, 1));
    // Changing the renderer's texture must not reach the material, which other renderers may use;
    // the next line reads it again from the assets.
    a->mainTexture = engine->assets().texture("fur_grey");
    EXPECT_EQ(engine->assets().material("orange")->mainTexture->name, "fur_orange");

    EXPECT_EQ(
        errorOf(
            R"({"objects": [{"name": "A", "components": [{"type": "Renderer", "material": "steel"}]}]})"),
        "t.json: A: Renderer.material: no material named \"steel\"");
}

TEST_F(UiAndRecords, ADragMovesItsContentAlongItsAxesBetweenItsStartAndEnd) {
    Scene& s = start(R"({"objects": [
        {"name": "Stall", "components": [{"type": "RecordTestStall"}]},
        {"name": "View", "components": [{"type": "DragArea", "content": "View/Strip",
            "onBeginDrag": [{"target": "Stall", "component": "RecordTestStall", "handler": "Begin"}],
            "onEndDrag": [{"target": "Stall", "component": "RecordTestStall", "handler": "End"}]}],
         "children": [{"name": "Strip", "position": [10, 5, 2], "components": [{"type": "RectTransform"}],
                       "children": [{"name": "Picture", "position": [3, 0, 0]}]}]}]})");
    auto* drag = s.find("View")->getComponent<DragArea>();
    auto* strip = s.find("View/Strip")->getComponent<RectTransform>();
    auto* stall = s.find("Stall")->getComponent<Stall>();
    // The strip stands at z = 2 in the scene, but the anchored position reports only x and y and
    // leaves z at 0.
    EXPECT_EQ(strip->anchoredPosition(), glm::vec3(10, 5, 0));

    // No BeginDrag is needed before it. x goes from 10 to 6, while y stays 5 instead of becoming
    // 12.
    drag->DragBy({-4, 7, 0});  // a move begins the drag; a horizontal drag keeps y
    EXPECT_TRUE(drag->dragging());
    EXPECT_EQ(stall->begins, 1);
    EXPECT_EQ(strip->anchoredPosition(), glm::vec3(6, 5, 0));
    // The picture is 3 to the right of the strip and follows it: 6 + 3 = 9.
    EXPECT_EQ(s.find("View/Strip/Picture")->transform().position().x, 9.0f);
    drag->BeginDrag();
    EXPECT_EQ(stall->begins, 1) << "one drag begins once";
    drag->EndDrag();
    // The second call finds no drag to end, so the handler must have run once in all.
    drag->EndDrag();
    EXPECT_FALSE(drag->dragging());
    EXPECT_EQ(stall->ends, 1);

    // The 9 given for z is ignored, and the transform keeps the depth of 2 it got from the scene.
    strip->setAnchoredPosition({-2, 1, 9});
    EXPECT_EQ(s.find("View/Strip")->transform().localPosition(), glm::vec3(-2, 1, 2));

    // Switching the object off ends a drag that is on.
    drag->BeginDrag();
    s.find("View")->SetActive(false);
    EXPECT_EQ(stall->ends, 2);
    EXPECT_FALSE(drag->dragging());
}

}  // namespace
}  // namespace pounce::testing
