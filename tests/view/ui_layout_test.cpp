// Where the window puts a scene's widgets: loose ones along the top, the others in panels in
// hierarchy order, controls labelled by the texts under them, nothing inactive and nothing that
// belongs to a world object.
#include <set>

#include <gtest/gtest.h>

#include "engine/ui.h"
#include "game/level/level_controller.h"
#include "game/level/level_spawner.h"
#include "game/weapons/ammo_count.h"
#include "game_fixture.h"
#include "view/hud_layout.h"
#include "view/ui_layout.h"

namespace pounce::view {
namespace {

class UiLayoutTest : public pounce::testing::GameFixture {
  protected:
    UiLayout layout(UiPlacement placement = {}) {
        UiMetrics m;
        m.scale = 1.0f;
        m.textSize = [](const std::string& t) {
            return glm::vec2(10.0f * static_cast<float>(t.size()), 20.0f);
        };
        UiLayout out;
        layoutUi(*engine().scenes().activeScene(), screen, m, placement, out);
        return out;
    }
    glm::vec2 screen{1280, 720};
};

const char* const kMenu = R"json({"objects": [
  {"name": "Enemy", "components": [{"type": "CapsuleCollider"}],
   "children": [{"name": "HealthBar", "components": [{"type": "Image"}]}]},
  {"name": "Canvas", "children": [
    {"name": "Score", "components": [{"type": "Text", "text": "120"}]},
    {"name": "Empty", "components": [{"type": "Text", "text": ""}]},
    {"name": "Menu", "children": [
      {"name": "Title", "components": [{"type": "Text", "text": "MENU"}]},
      {"name": "Play", "components": [{"type": "Button"}],
       "children": [{"name": "Label", "components": [{"type": "Text", "text": "PLAY"}]}]},
      {"name": "Hidden", "active": false, "components": [{"type": "Button"}]},
      {"name": "Row", "children": [
        {"name": "Music", "components": [{"type": "Toggle"}],
         "children": [{"name": "On", "active": false, "components": [{"type": "Text", "text": "ON"}]},
                      {"name": "Off", "components": [{"type": "Text", "text": "OFF"}]}]},
        {"name": "Volume", "components": [{"type": "Slider", "maxValue": 10, "value": 4}]}]},
      {"name": "Bar", "components": [{"type": "Image", "fillAmount": 0.5}]}]},
    {"name": "Dialog", "active": false, "children": [
      {"name": "Text", "components": [{"type": "Text", "text": "SURE?"}]}]},
    {"name": "Help", "children": [
      {"name": "Tip", "components": [{"type": "Text", "text": "PRESS A"}]}]}]}
]})json";

TEST_F(UiLayoutTest, LooseWidgetsShareTheTopStripAndGroupsArePanelsInHierarchyOrder) {
    loadInline(kMenu);
    const UiLayout l = layout();
    ASSERT_EQ(l.panels.size(), 3u);

    const UiPanel& strip = l.panels[0];
    EXPECT_TRUE(strip.strip);
    ASSERT_EQ(strip.widgets.size(), 1u);
    EXPECT_EQ(strip.widgets[0].path, "Canvas/Score");
    EXPECT_LT(strip.rect.y, 40.0f);

    const UiPanel& menu = l.panels[1];
    EXPECT_EQ(menu.path, "Canvas/Menu");
    std::vector<std::string> paths, labels;
    for (const UiWidget& w : menu.widgets) {
        paths.push_back(w.path);
        labels.push_back(w.label);
    }
    EXPECT_EQ(paths, (std::vector<std::string>{"Canvas/Menu/Title", "Canvas/Menu/Play",
                                               "Canvas/Menu/Row/Music", "Canvas/Menu/Row/Volume",
                                               "Canvas/Menu/Bar"}));
    EXPECT_EQ(labels[1], "PLAY");
    EXPECT_EQ(labels[2], "Music  OFF");
    EXPECT_EQ(menu.widgets[1].kind, WidgetKind::Button);
    EXPECT_EQ(menu.widgets[2].kind, WidgetKind::Toggle);
    EXPECT_EQ(menu.widgets[3].kind, WidgetKind::Slider);
    EXPECT_FLOAT_EQ(menu.widgets[3].value, 4.0f);
    EXPECT_FLOAT_EQ(menu.widgets[4].fill, 0.5f);

    // Stacked top to bottom inside their panel, which stays on the screen.
    for (std::size_t i = 0; i < menu.widgets.size(); ++i) {
        const Rect& r = menu.widgets[i].rect;
        EXPECT_GE(r.x, menu.rect.x);
        EXPECT_LE(r.x + r.w, menu.rect.x + menu.rect.w);
        EXPECT_GE(r.y, menu.rect.y);
        EXPECT_LE(r.y + r.h, menu.rect.y + menu.rect.h);
        if (i > 0) {
            EXPECT_GE(r.y, menu.widgets[i - 1].rect.y + menu.widgets[i - 1].rect.h);
        }
    }
    EXPECT_EQ(l.panels[2].path, "Canvas/Help");
    EXPECT_GE(l.panels[2].rect.x, menu.rect.x + menu.rect.w);

    EXPECT_TRUE(l.drawn("Canvas/Menu"));
    EXPECT_TRUE(l.find("Canvas/Menu/Play"));
    EXPECT_FALSE(l.drawn("Canvas/Menu/Play/Label"));  // part of its button
    EXPECT_FALSE(l.drawn("Canvas/Menu/Hidden"));
    EXPECT_FALSE(l.drawn("Canvas/Dialog"));
    EXPECT_FALSE(l.drawn("Canvas/Empty"));
    EXPECT_FALSE(l.drawn("Enemy/HealthBar"));  // drawn over the world instead
}

TEST_F(UiLayoutTest, PanelsSitInTheMiddleOrAlongTheBottomAndDialogsComeUpInTheMiddle) {
    loadInline(kMenu);
    const UiLayout centred = layout();
    UiPlacement world;
    world.worldShown = true;
    const UiLayout docked = layout(world);
    const Rect& c = centred.panels[1].rect;
    const Rect& last = centred.panels[2].rect;
    const Rect& d = docked.panels[1].rect;
    // Side by side, the row centred across the screen; the taller panel centred below the strip.
    EXPECT_NEAR(c.x, 1280 - (last.x + last.w), 1.0f);
    const float top = centred.panels[0].rect.y + centred.panels[0].rect.h;
    EXPECT_NEAR(c.y + c.h / 2, (top + 720) / 2, 1.0f);
    // With the world on screen they keep out of its middle.
    EXPECT_NEAR(d.y + d.h, 720 - 12, 1.0f);

    // A panel that came up after the start is a dialog: in the middle, drawn last.
    world.standing = [](const std::string& p) { return p == "Canvas/Menu"; };
    const UiLayout withDialog = layout(world);
    ASSERT_EQ(withDialog.panels.size(), 3u);
    const UiPanel& dialog = withDialog.panels.back();
    EXPECT_EQ(dialog.path, "Canvas/Help");
    EXPECT_TRUE(dialog.dialog);
    EXPECT_NEAR(dialog.rect.x + dialog.rect.w / 2, 640, 1.0f);
    EXPECT_NEAR(dialog.rect.y + dialog.rect.h / 2, (top + 720) / 2, 1.0f);
    EXPECT_NEAR(withDialog.panels[1].rect.y + withDialog.panels[1].rect.h, 720 - 12, 1.0f);
}

TEST_F(UiLayoutTest, ADragAreaShowsWhatItHoldsWhereTheSceneMovesIt) {
    loadInline(R"({"objects": [{"name": "Canvas", "children": [
      {"name": "Title", "components": [{"type": "Text", "text": "PICK"}]},
      {"name": "Strip", "components": [{"type": "DragArea", "content": "Canvas/Strip/Panel"}],
       "children": [{"name": "Panel", "components": [{"type": "RectTransform"}], "children": [
         {"name": "A", "components": [{"type": "Image"}]},
         {"name": "B", "position": [240, 10, 0], "scale": [2, 2, 1],
          "components": [{"type": "Image", "color": [0, 0, 0, 1]}]},
         {"name": "Off", "active": false, "components": [{"type": "Image"}]}]}]}]}]})");
    const UiLayout l = layout();
    // Nothing but widgets under the root: one panel of them, not the strip.
    ASSERT_EQ(l.panels.size(), 1u);
    EXPECT_FALSE(l.panels[0].strip);
    const UiWidget* strip = l.find("Canvas/Strip");
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->kind, WidgetKind::Drag);
    ASSERT_EQ(strip->pieces.size(), 2u);
    EXPECT_EQ(strip->pieces[0].offset, glm::vec2(0, 0));
    EXPECT_EQ(strip->pieces[1].offset, glm::vec2(240, -10));  // up the scene is up the screen
    EXPECT_EQ(strip->pieces[1].size, 2.0f * strip->pieces[0].size);
    EXPECT_EQ(strip->pieces[1].color, glm::vec4(0, 0, 0, 1));

    find("Canvas/Strip/Panel")->transform().setLocalPosition({-240, 0, 0});
    EXPECT_EQ(layout().find("Canvas/Strip")->pieces[1].offset, glm::vec2(0, -10));
}

TEST_F(UiLayoutTest, PanelsTooWideForOneRowWrapOntoTheNext) {
    std::string objects;
    for (int i = 0; i < 8; ++i)
        objects += std::string(i ? "," : "") + R"({"name": "P)" + std::to_string(i) +
                   R"(", "children": [{"name": "B", "components": [{"type": "Button"}]}]})";
    loadInline(R"({"objects": [{"name": "Canvas", "children": [)" + objects + "]}]}");
    const UiLayout l = layout();
    ASSERT_EQ(l.panels.size(), 8u);
    for (const UiPanel& p : l.panels) {
        EXPECT_GE(p.rect.x, 0.0f);
        EXPECT_LE(p.rect.x + p.rect.w, screen.x);
    }
    EXPECT_GT(l.panels.back().rect.y, l.panels.front().rect.y);
}

// The top strip stays on the screen: its buttons first give up width beyond their labels, then
// what still does not fit goes on to a second row.
TEST_F(UiLayoutTest, TheTopStripNarrowsItsButtonsAndWrapsRatherThanRunOffTheScreen) {
    std::string objects =
        R"({"name": "Title", "components": [{"type": "Text", "text": "CHOOSE YOUR KITTEN"}]})";
    for (const char* label : {"BACK", "Close", "SELECT", "<", ">", "SAVE"})
        objects += std::string(R"(, {"name": "B)") + label +
                   R"(", "components": [{"type": "Button"}], "children": [{"name": "Label",
                       "components": [{"type": "Text", "text": ")" +
                   label + R"("}]}]})";
    loadInline(R"({"objects": [{"name": "Canvas", "children": [)" + objects +
               R"(, {"name": "Panel", "children": [{"name": "T", "components": [{"type": "Text",
                   "text": "BELOW"}]}]}]}]})");
    for (float width : {1280.0f, 640.0f}) {
        screen = {width, 720};
        const UiLayout l = layout();
        ASSERT_EQ(l.panels.size(), 2u);
        const UiPanel& strip = l.panels[0];
        ASSERT_TRUE(strip.strip);
        ASSERT_EQ(strip.widgets.size(), 7u);
        EXPECT_LE(strip.rect.x + strip.rect.w, width) << width;
        std::set<float> rows;
        for (std::size_t i = 0; i < strip.widgets.size(); ++i) {
            const Rect& r = strip.widgets[i].rect;
            rows.insert(r.y + r.h * 0.5f);  // a row centres its widgets
            EXPECT_GE(r.x, 0.0f) << strip.widgets[i].path << " at " << width;
            EXPECT_LE(r.x + r.w, strip.rect.x + strip.rect.w)
                << strip.widgets[i].path << " at " << width;
            EXPECT_LE(r.y + r.h, strip.rect.y + strip.rect.h) << strip.widgets[i].path;
            // A button keeps room for its label (10 pixels a letter here) and its padding.
            if (strip.widgets[i].kind == WidgetKind::Button) {
                EXPECT_GE(r.w, 10.0f * static_cast<float>(strip.widgets[i].label.size()) + 40.0f);
            }
            for (std::size_t j = 0; j < i; ++j) {
                const Rect& o = strip.widgets[j].rect;
                const bool apart =
                    r.x >= o.x + o.w || o.x >= r.x + r.w || r.y >= o.y + o.h || o.y >= r.y + r.h;
                EXPECT_TRUE(apart)
                    << strip.widgets[i].path << " overlaps " << strip.widgets[j].path;
            }
        }
        EXPECT_EQ(rows.size(), width > 1000 ? 1u : 2u) << width;
        // What stands below the strip starts below all of its rows.
        EXPECT_GE(l.panels[1].rect.y, strip.rect.y + strip.rect.h) << width;
    }
}

// A bar is captioned by its name in words, less the words that only say it is a bar; a picture
// of a stick is left to the window's own stick.
TEST_F(UiLayoutTest, BarsAreCaptionedInWordsAndAStickPictureIsNotABar) {
    const std::pair<const char*, const char*> cases[] = {
        {"HealthBar", "Health"}, {"FireRate", "Fire Rate"},   {"Health_bar", "Health"},
        {"HUDBar", "HUD"},       {"M1911", "M1911"},          {"Bar", ""},
        {"Damage", "Damage"},    {"ProgressBar", "Progress"},
    };
    std::string objects;
    for (const auto& [name, caption] : cases)
        objects += std::string(objects.empty() ? "" : ", ") + R"({"name": ")" + name +
                   R"(", "components": [{"type": "Image", "fillAmount": 0.5}]})";
    objects += R"(, {"name": "Joystick", "components": [{"type": "Image"}]})";
    objects += R"(, {"name": "Stick", "components": [{"type": "Image", "sprite": "coin_icon"}]})";
    loadInline(R"({"objects": [{"name": "Canvas", "children": [{"name": "HUD", "children": [)" +
               objects + "]}]}]}");
    const UiLayout l = layout();
    for (const auto& [name, caption] : cases) {
        const UiWidget* w = l.find(std::string("Canvas/HUD/") + name);
        ASSERT_TRUE(w) << name;
        EXPECT_EQ(w->label, caption) << name;
    }
    EXPECT_FALSE(l.drawn("Canvas/HUD/Joystick"));
    // With a picture of its own it is an icon like any other.
    EXPECT_TRUE(l.drawn("Canvas/HUD/Stick"));
}

// The kill count and the ammunition say what they count, formatted by the HUD layout the window
// uses from the game's values and the game's own text ("14/7": reserve first), which it keeps.
TEST_F(UiLayoutTest, TheHudSaysKillsAndAmmunitionAsCountOfTarget) {
    std::string error;
    const auto hud = loadHudLayout(POUNCE_CONTENT_DIR, error);
    ASSERT_TRUE(hud) << error;
    game::Level1::death_counter = 3;
    game::InGamelevleGreen::totalEnemies = 6;
    // What the game published last: a grenade's count, which the gun's label does not show.
    game::AmmoCount::bull_left = 1;
    game::AmmoCount::amoo_curr = 2;
    const std::string ammo = R"({"name": "HUD", "children": [{"name": "BulletCounter", "children":
        [{"name": "Label", "components": [{"type": "Text", "text": "14/7"}]}]}]})";
    UiPlacement placement;
    placement.hud = &*hud;

    loadInline(R"({"objects": [{"name": "Canvas", "children": [
        {"name": "Level_no", "components": [{"type": "Text", "text": "LEVEL 2"}]}, )" +
               ammo + "]}]}");
    UiLayout l = layout(placement);
    ASSERT_TRUE(l.find("view:kills"));
    EXPECT_EQ(l.find("view:kills")->label, "3 / 6");
    EXPECT_EQ(l.find("view:kills")->slot->glyph, "skull");
    ASSERT_TRUE(l.find("Canvas/HUD/BulletCounter/Label"));
    EXPECT_EQ(l.find("Canvas/HUD/BulletCounter/Label")->label, "7 / 14");
    EXPECT_EQ(find("Canvas/HUD/BulletCounter/Label")->getComponent<Text>()->text, "14/7");

    // No level on the HUD (a menu): no kill count.
    loadInline(R"({"objects": [{"name": "Canvas", "children": [)" + ammo + "]}]}");
    l = layout(placement);
    EXPECT_FALSE(l.find("view:kills"));
    EXPECT_TRUE(l.find("Canvas/HUD/BulletCounter/Label"));
    game::Level1::death_counter = 0;
    game::InGamelevleGreen::totalEnemies = 0;
    game::AmmoCount::bull_left = 0;
    game::AmmoCount::amoo_curr = 0;

    // A text the label does not have the parts for leaves the game's own.
    loadInline(R"({"objects": [{"name": "Canvas", "children": [{"name": "HUD", "children": [
        {"name": "BulletCounter", "children": [{"name": "Label", "components": [
            {"type": "Text", "text": "EMPTY"}]}]}]}]}]})");
    l = layout(placement);
    ASSERT_TRUE(l.find("Canvas/HUD/BulletCounter/Label"));
    EXPECT_EQ(l.find("Canvas/HUD/BulletCounter/Label")->label, "EMPTY");
}

TEST(HudLayout, TextsNameTheGamesValuesAndBadOnesAreRefusedByField) {
    const auto said = [](const std::string& pattern) {
        return formatHudText(pattern, [](const std::string& name) -> std::optional<std::string> {
            if (name == "A.kills") return "3";
            return std::nullopt;
        });
    };
    EXPECT_EQ(said("{A.kills} / {A.kills}"), "3 / 3");
    EXPECT_EQ(said("no values"), "no values");
    for (const char* bad : {"{A.nope}", "{A.kills", "A.kills}", "{}", "{{A.kills}}"})
        EXPECT_FALSE(said(bad)) << bad;

    const char* const files[][2] = {
        {R"({"widget": "view:kills", "anchor": "top", "at": [0, 0], "size": [9, 9], "text": "{A.b}"})",
         "slots[0].with: a view: slot"},
        {R"({"widget": "view:kills", "anchor": "top", "at": [0, 0], "size": [9, 9], "with": "X"})",
         "slots[0].text: a view: slot"},
        {R"({"widget": "X", "anchor": "top", "at": [0, 0], "size": [9, 9], "text": "{A.b"})",
         "slots[0].text: every { wants its }"},
        {R"({"widget": "X", "anchor": "top", "at": [0, 0], "size": [9, 9], "with": 3})",
         "slots[0].with: words are wanted"},
    };
    for (const auto& [slot, says] : files) {
        std::string error;
        EXPECT_FALSE(
            parseHudLayout(std::string(R"({"slots": [)") + slot + "]}", "hud.json", error));
        EXPECT_NE(error.find(says), std::string::npos) << slot << "\ngot: " << error;
    }
}

}  // namespace
}  // namespace pounce::view
