// What the window draws of the world, read from a scene: shapes where the colliders are, colours
// from the renderers' textures or the objects' names, labels for widgets of world objects, and
// the main camera's view.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/animation.h"
#include "engine/assets.h"
#include "game_fixture.h"
#include "view/models/library.h"
#include "view/palette.h"
#include "view/world_scene.h"

namespace pounce::view {
namespace {

// The tests share one pattern: load a scene from inline JSON, collect it into a WorldFrame, then
// look up shapes, labels or the camera in that frame. Object names in the JSON double as the
// lookup keys, so renaming one there means changing the matching shapeOf path.
class WorldScene : public pounce::testing::GameFixture {
  protected:
    // Starts from an empty frame on each call, so nothing carries over from an earlier collect. It
    // dereferences the active scene, so a scene has to be loaded first.
    WorldFrame collect() {
        WorldFrame f;
        collectWorld(*engine().scenes().activeScene(), f);
        return f;
    }
    // Finds the first shape whose object has this full path, with parents joined by slashes as in
    // Hero/Claw, and gives null if there is none. The pointer reaches into f.shapes, so the frame
    // must be kept in a local variable for as long as the result is used.
    static const WorldShape* shapeOf(const WorldFrame& f, const std::string& path) {
        for (const WorldShape& s : f.shapes)
            if (s.object && s.object->path() == path) return &s;
        return nullptr;
    }
};

// Compares axis by axis with a small tolerance, because positions that went through a rotation are
// rarely exact in floating point.
void expectNear(glm::vec3 a, glm::vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(WorldScene, ActiveCollidersAreShapesWithTheirObjectsPoseAndSize) {
    loadInline(R"json({"objects": [
      {"name": "Ground", "position": [0, 0.5, 0],
       "components": [{"type": "GroundCollider", "size": [20, 0, 30]}]},
      {"name": "Crate", "position": [2, 0, 3], "rotation": [0, 90, 0], "scale": [2, 1, 1],
       "components": [{"type": "BoxCollider", "size": [1, 2, 1], "center": [0, 1, 1]}]},
      {"name": "Hero", "position": [0, 0, -4], "rotation": [0, 45, 0],
       "components": [{"type": "CapsuleCollider", "radius": 0.4, "height": 1.0,
                       "center": [0, 0.5, 0]}],
       "children": [
         {"name": "Mesh", "components": [{"type": "Renderer", "mainTexture": "kitten_grey"}]},
         {"name": "Claw", "position": [0, 0.5, 1],
          "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 1.0}]},
         {"name": "Resting", "active": false,
          "components": [{"type": "SphereCollider", "isTrigger": true}]}]},
      {"name": "Stored", "active": false, "components": [{"type": "BoxCollider"}]},
      {"name": "Switched", "components": [{"type": "BoxCollider", "enabled": false}]}
    ]})json");
    const WorldFrame f = collect();
    // Ground, Crate, Hero and Claw make the four. Resting and Stored are inactive, Switched has
    // its collider disabled, and Mesh adds no marker because its tree already has a collider.
    ASSERT_EQ(f.shapes.size(), 4u);

    const WorldShape* ground = shapeOf(f, "Ground");
    ASSERT_TRUE(ground);
    EXPECT_EQ(ground->kind, ShapeKind::Ground);
    expectNear(ground->position, {0, 0.5f, 0});
    // The full size of 20 by 0 by 30 is halved on each axis, and the flat y stays zero.
    expectNear(ground->halfExtents, {10, 0, 15});

    // The centre turns and stretches with the object: (0, 1, 1) scaled by (2, 1, 1) and turned
    // a quarter about y lands at (+1, 1, 0) from the object.
    const WorldShape* crate = shapeOf(f, "Crate");
    ASSERT_TRUE(crate);
    EXPECT_EQ(crate->kind, ShapeKind::Box);
    expectNear(crate->position, {3, 1, 3});
    // Size (1, 2, 1) times scale (2, 1, 1) is (2, 2, 1), halved to (1, 1, 0.5). The extents stay
    // in the crate's own axes: the quarter turn does not swap x and z here.
    expectNear(crate->halfExtents, {1, 1, 0.5f});

    // The hero takes its colour from the renderer under it, and so does its active trigger,
    // which is drawn see-through.
    const Texture* grey = engine().assets().texture("kitten_grey");
    // The texture's colour can be absent, so both are checked before the comparisons below
    // dereference them.
    ASSERT_TRUE(grey && grey->color);
    const WorldShape* hero = shapeOf(f, "Hero");
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->kind, ShapeKind::Capsule);
    // The capsule's centre lies on the y axis, so the 45 degree turn leaves it in place and only
    // the object's own position is added.
    expectNear(hero->position, {0, 0.5f, -4});
    EXPECT_FLOAT_EQ(hero->radius, 0.4f);
    EXPECT_FLOAT_EQ(hero->height, 1.0f);
    EXPECT_EQ(hero->color, *grey->color);
    EXPECT_FALSE(hero->trigger);
    const WorldShape* claw = shapeOf(f, "Hero/Claw");
    ASSERT_TRUE(claw);
    EXPECT_TRUE(claw->trigger);
    // Mesh is a sibling of Claw, not its child, so this colour can only be found by way of their
    // parent, Hero.
    EXPECT_EQ(claw->color, *grey->color);
}

TEST_F(WorldScene, ThingsWithoutARendererTakeAColourByNameThatCopiesShare) {
    loadInline(R"json({"objects": [
      {"name": "Brute", "components": [{"type": "CapsuleCollider"}]},
      {"name": "Brute(Clone)", "position": [3, 0, 0], "components": [{"type": "CapsuleCollider"}],
       "children": [{"name": "Chest", "components": [{"type": "SphereCollider"}]}]},
      {"name": "Statue", "position": [6, 0, 0],
       "components": [{"type": "Renderer", "mainTexture": "kitten_white"}]}
    ]})json");
    const WorldFrame f = collect();
    const WorldShape* a = shapeOf(f, "Brute");
    const WorldShape* b = shapeOf(f, "Brute(Clone)");
    const WorldShape* chest = shapeOf(f, "Brute(Clone)/Chest");
    ASSERT_TRUE(a && b && chest);
    EXPECT_EQ(a->color, colorForName("Brute"));
    EXPECT_EQ(b->color, a->color);
    // Chest is coloured by the name of the object it belongs to, not its own, so the parts of one
    // figure match.
    EXPECT_EQ(chest->color, a->color);
    // A renderer with no collider in its tree still marks its object's place.
    const WorldShape* statue = shapeOf(f, "Statue");
    ASSERT_TRUE(statue);
    EXPECT_EQ(statue->kind, ShapeKind::Marker);
    EXPECT_EQ(statue->color, *engine().assets().texture("kitten_white")->color);
}

TEST(Palette, NamesLoseTheMarksOfCopiesAndKeepTheirColour) {
    EXPECT_EQ(baseName("Brute(Clone)"), "Brute");
    EXPECT_EQ(baseName("Brute(Clone)(Clone)"), "Brute");
    // A copy number is dropped only together with the space before it; without the space, as in
    // the next case, it counts as part of the name.
    EXPECT_EQ(baseName("Rock (2)"), "Rock");
    EXPECT_EQ(baseName("Rock(2)"), "Rock(2)");
    // Here the mark is the whole name, and removing it would leave nothing, so it is kept.
    EXPECT_EQ(baseName("(3)"), "(3)");
    EXPECT_EQ(colorForName("Zombie"), colorForName("Zombie"));
    EXPECT_NE(colorForName("Zombie"), colorForName("Brute"));
}

TEST_F(WorldScene, WidgetsOfWorldObjectsAreLabelsWhereTheyStandUnlessFadedOut) {
    loadInline(R"json({"objects": [
      {"name": "Enemy", "position": [4, 0, 2], "components": [{"type": "CapsuleCollider"}],
       "children": [
         {"name": "HealthBar", "position": [0, 2.2, 0],
          "components": [{"type": "Image", "fillAmount": 0.25}]},
         {"name": "Faded", "components": [{"type": "Image", "color": [1, 1, 1, 0]}]},
         {"name": "Tag", "position": [0, 3, 0], "components": [{"type": "Text", "text": "BOSS"}]}]},
      {"name": "Canvas", "children": [{"name": "Score", "components": [{"type": "Text"}]}]}
    ]})json");
    const WorldFrame f = collect();
    // Of the four widgets, HealthBar and Tag remain: Faded has zero alpha, and Score under Canvas
    // gives no label. The size is asserted because the lines below index into the list.
    ASSERT_EQ(f.labels.size(), 2u);
    EXPECT_EQ(f.labels[0].kind, WorldLabel::Kind::Bar);
    // The bar's local offset (0, 2.2, 0) is added to the enemy's position (4, 0, 2).
    expectNear(f.labels[0].position, {4, 2.2f, 2});
    EXPECT_FLOAT_EQ(f.labels[0].fill, 0.25f);
    EXPECT_EQ(f.labels[1].kind, WorldLabel::Kind::Text);
    EXPECT_EQ(f.labels[1].text, "BOSS");
}

TEST_F(WorldScene, TheMainCameraGivesTheViewAndProjectsWhatItSees) {
    loadInline(R"json({"objects": [
      {"name": "Other", "components": [{"type": "Camera", "fieldOfView": 90}]},
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 10, -10], "rotation": [45, 0, 0],
       "components": [{"type": "Camera", "fieldOfView": 50}]},
      {"name": "Box", "components": [{"type": "BoxCollider"}]}
    ]})json");
    frames(1);
    const WorldFrame f = collect();
    ASSERT_TRUE(f.camera);
    // Other comes first in the scene with a field of view of 90, so getting 50 shows that the
    // tagged camera was chosen.
    EXPECT_FLOAT_EQ(f.camera->fieldOfView, 50.0f);
    const glm::vec2 screen(1280, 720);
    // Looking down at 45 degrees from (0, 10, -10), the origin is straight ahead.
    const auto centre = f.camera->project({0, 0, 0}, screen);
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, 640, 0.5f);
    EXPECT_NEAR(centre->y, 360, 0.5f);
    // Right of it in the world is right on the screen; nearer the camera is lower.
    EXPECT_GT(f.camera->project({2, 0, 0}, screen)->x, 640);
    // Screen y grows downwards, so lower on the screen means a value above 360.
    EXPECT_GT(f.camera->project({0, 0, -3}, screen)->y, 360);
    // This point is behind the camera, exactly opposite the origin on the view axis. Dividing by
    // its negative depth would put it at the screen's centre, so projecting has to give no result
    // instead.
    EXPECT_FALSE(f.camera->project({0, 20, -20}, screen));
}

// Cameras draw in order of depth, so the screen shows the deepest enabled one; between equals
// the main camera. Each camera is told apart by its field of view.
TEST_F(WorldScene, TheScreenShowsTheDeepestEnabledCameraAndTheMainOneBetweenEquals) {
    const std::string box = R"json({"name": "Box", "components": [{"type": "BoxCollider"}]})json";
    // Depth is left out here and in the Map case, so those two cameras tie at the default.
    const std::string main =
        R"json({"name": "Main Camera", "tag": "MainCamera",
                "components": [{"type": "Camera", "fieldOfView": 50}]})json";
    // The other camera's object is loaded beside the main one, and shown is the field of view
    // expected on screen: 30 if the other wins, 50 if the main one does.
    struct Case {
        const char* what;
        std::string other;
        float shown;
    };
    const Case cases[] = {
        {"a deeper camera draws over the main one",
         R"json({"name": "Near", "components": [{"type": "Camera", "fieldOfView": 30, "depth": 1}]})json",
         30},
        {"a camera of equal depth stays under the main one",
         R"json({"name": "Map", "components": [{"type": "Camera", "fieldOfView": 30}]})json", 50},
        {"a switched-off deeper camera draws nothing",
         R"json({"name": "Near", "components": [{"type": "Camera", "fieldOfView": 30, "depth": 1,
                                                "enabled": false}]})json",
         50},
        {"a deeper camera on an inactive object draws nothing",
         R"json({"name": "Near", "active": false,
                 "components": [{"type": "Camera", "fieldOfView": 30, "depth": 1}]})json",
         50},
        {"a shallower camera stays under the main one",
         R"json({"name": "Back", "components": [{"type": "Camera", "fieldOfView": 30, "depth": -1}]})json",
         50},
    };
    for (const Case& c : cases) {
        // Both orders: which comes first in the scene does not decide.
        for (bool otherFirst : {true, false}) {
            // Five cases in two orders make ten loads, and each must replace the active scene, or
            // cameras from an earlier case would still compete.
            loadInline(R"json({"objects": [)json" + (otherFirst ? c.other : main) + ", " +
                       (otherFirst ? main : c.other) + ", " + box + "]}");
            frames(1);
            const WorldFrame f = collect();
            // A missing camera ends the whole test, since the next line dereferences it, while a
            // wrong field of view is reported and the remaining cases still run.
            ASSERT_TRUE(f.camera) << c.what;
            EXPECT_FLOAT_EQ(f.camera->fieldOfView, c.shown)
                << c.what << ", other first " << otherFirst;
        }
    }
    // Without a main camera the screen still shows the scene's camera.
    loadInline(R"json({"objects": [{"name": "Eye", "components": [{"type": "Camera",
                                     "fieldOfView": 40}]}, )json" +
               box + "]}");
    frames(1);
    ASSERT_TRUE(collect().camera);
    EXPECT_FLOAT_EQ(collect().camera->fieldOfView, 40.0f);
}

// A model in metres, one unit cube standing on its floor, with a clip.
models::ModelRecipe cubeModel(const std::string& name, std::vector<std::string> dresses,
                              models::Fit fit) {
    models::ModelRecipe m;
    m.name = name;
    m.dresses = std::move(dresses);
    m.fit = fit;
    m.tileLength = 2.0f;
    m.colors["main"] = glm::vec3(0.5f);
    models::PartRecipe part;
    part.name = "root";
    models::ShapeRecipe cube;
    cube.at = glm::vec3(0, 0.5f, 0);
    cube.color = "main";
    part.shapes.push_back(cube);
    m.parts.push_back(part);
    m.skins["kitten_grey"] = {};
    models::ClipRecipe hit;
    hit.name = "zombie_hit";
    hit.length = 0.4f;
    m.clips.push_back(hit);
    return m;
}

TEST_F(WorldScene, DressedObjectsAreModelsInPlaceOfTheirShapesFittedToTheirBoxes) {
    models::Library lib;
    lib.add(cubeModel("zombie", {"Zombie"}, models::Fit::None));
    lib.add(cubeModel("rock", {"Rock"}, models::Fit::Box));
    lib.add(cubeModel("fence", {"Fence"}, models::Fit::Tile));
    lib.add(cubeModel("kitten_body", {}, models::Fit::None));
    loadInline(R"json({"objects": [
      {"name": "Zombie(Clone)", "position": [1, 0, 2],
       "components": [{"type": "CapsuleCollider", "radius": 0.4, "height": 1.8,
                       "center": [0, 0.9, 0]},
                      {"type": "Animation", "clip": "zombie_hit", "clips": ["zombie_hit"]}],
       "children": [{"name": "Claw", "components": [{"type": "SphereCollider"}]}]},
      {"name": "Rock1", "position": [5, 0, 0],
       "components": [{"type": "BoxCollider", "size": [3, 2, 4], "center": [0, 1, 0]}]},
      {"name": "FenceWest", "position": [-9, 0, 0],
       "components": [{"type": "BoxCollider", "size": [1, 2, 8], "center": [0, 1, 0]}]},
      {"name": "Pet", "components": [{"type": "Renderer", "mesh": "kitten_body",
                                       "mainTexture": "kitten_grey"}]},
      {"name": "Stray", "components": [{"type": "Renderer", "mesh": "kitten_body",
                                         "mainTexture": "kitten_calico"}]},
      {"name": "Crate", "components": [{"type": "BoxCollider"}]}
    ]})json");
    frames(1);
    WorldFrame f;
    collectWorld(*engine().scenes().activeScene(), f, {&lib, false});
    // Only the crate, which no model dresses, is still drawn as its collider.
    ASSERT_EQ(f.shapes.size(), 1u);
    EXPECT_EQ(f.shapes[0].object->name(), "Crate");
    ASSERT_EQ(f.models.size(), 1u + 1u + 4u + 2u);
    auto corners = [](const WorldModel& w) {
        return std::pair(glm::vec3(w.placement * glm::vec4(-0.5f, 0, -0.5f, 1)),
                         glm::vec3(w.placement * glm::vec4(0.5f, 1, 0.5f, 1)));
    };
    const WorldModel& zombie = f.models[0];
    EXPECT_EQ(zombie.model->name, "zombie");
    ASSERT_TRUE(zombie.clip);
    EXPECT_EQ(zombie.clip->name, "zombie_hit");
    EXPECT_GT(zombie.flash, 0.5f);  // just hit: flashing red
    expectNear(zombie.position, {1, 0, 2});
    // The rock's cube covers its box exactly.
    const auto [low, high] = corners(f.models[1]);
    expectNear(low, {3.5f, 0, -2});
    expectNear(high, {6.5f, 2, 2});
    // The fence is four tiles of two metres along its length (z), each turned to run along it.
    float zMin = 1e9f, zMax = -1e9f;
    for (int i = 2; i < 6; ++i) {
        EXPECT_EQ(f.models[static_cast<std::size_t>(i)].model->name, "fence");
        const auto [a, b] = corners(f.models[static_cast<std::size_t>(i)]);
        EXPECT_NEAR(std::abs(a.z - b.z), 2.0f, 1e-4f);
        EXPECT_NEAR(std::abs(a.x - b.x), 1.0f, 1e-4f);
        zMin = std::min({zMin, a.z, b.z});
        zMax = std::max({zMax, a.z, b.z});
    }
    EXPECT_NEAR(zMin, -4.0f, 1e-4f);
    EXPECT_NEAR(zMax, 4.0f, 1e-4f);
    // A renderer's mesh names its model; its texture picks the skin.
    EXPECT_EQ(f.models[6].model->name, "kitten_body");
    EXPECT_EQ(f.models[6].skin, "kitten_grey");
    EXPECT_EQ(f.models[6].texture, "kitten_grey");
    // A texture the model has no skin for keeps the model's colours, and its fur still wears it.
    EXPECT_EQ(f.models[7].skin, "");
    EXPECT_EQ(f.models[7].texture, "kitten_calico");

    // Under the debug switch the colliders come back, see-through, over the models.
    collectWorld(*engine().scenes().activeScene(), f, {&lib, true});
    EXPECT_EQ(f.models.size(), 8u);
    EXPECT_EQ(std::count_if(f.shapes.begin(), f.shapes.end(),
                            [](const WorldShape& s) { return s.trigger; }),
              4);
}

// An object with a state machine is posed from its state's clip, whatever a plain player on it
// last played; the time is how long the state has run.
TEST_F(WorldScene, AStateMachinesStateGivesThePoseOverAPlayersClip) {
    models::Library lib;
    lib.add(cubeModel("zombie", {"Zombie"}, models::Fit::None));
    loadInline(R"json({"objects": [
      {"name": "Zombie", "components": [
        {"type": "Animation", "clip": "zombie_idle", "clips": ["zombie_idle"]},
        {"type": "Animator", "controller": "zombie"}]}
    ]})json");
    frames(1);
    const auto shown = [&] {
        WorldFrame f;
        collectWorld(*engine().scenes().activeScene(), f, {&lib, false});
        EXPECT_EQ(f.models.size(), 1u);
        return f.models.empty() ? WorldModel{} : f.models[0];
    };
    EXPECT_FALSE(shown().clip);  // idle: the model has no such clip
    find("Zombie")->getComponent<Animator>()->SetTrigger("Hit");
    frames(6);
    const WorldModel hit = shown();
    ASSERT_TRUE(hit.clip);
    EXPECT_EQ(hit.clip->name, "zombie_hit");
    EXPECT_NEAR(hit.time, 5.0f / 60.0f, 1e-4f);
    EXPECT_GT(hit.flash, 0.0f);
}

}  // namespace
}  // namespace pounce::view
