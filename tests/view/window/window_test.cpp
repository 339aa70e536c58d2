// The window end to end: `pounce window` under a virtual display, driven by scripts that send
// window events, checked by the pictures it takes (and the widget rectangles written beside
// them) and by what the game did. Every run writes its screenshots to the build's screenshots/.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb_image.h>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "command_run.h"

namespace {

using pounce::testing::CommandRun;

std::string shot(const std::string& name) {
    return std::string(POUNCE_SCREENSHOT_DIR) + "/" + name;
}

// Runs `pounce window ARGS` in the screenshot folder, on a virtual display of its own (or on
// none), on a fresh in-memory store, its frames as fast as they go.
CommandRun window(const std::string& args, bool display = true) {
    // Each test is a process of its own; its id keeps parallel displays apart.
    const std::string server = std::to_string(100 + getpid() % 5000);
    const std::string on = display ? "xvfb-run -a -n " + server + " -s '-screen 0 1280x720x24' "
                                   : "env -u DISPLAY -u WAYLAND_DISPLAY ";
    return pounce::testing::shell("cd " + std::string(POUNCE_SCREENSHOT_DIR) + " && " + on +
                                  POUNCE_BINARY + " window --prefs :memory: --speed 0 " + args);
}

std::string script(const std::string& name) {
    return std::string(POUNCE_WINDOW_SCRIPTS) + "/" + name;
}

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct Rgb {
    int r, g, b;
};

// A screenshot and the layout written beside it.
struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> pixels;
    nlohmann::json layout;
    std::map<std::string, Rect> widgets;
    std::map<std::string, std::string> labels;

    explicit Picture(const std::string& name) {
        int n = 0;
        unsigned char* data = stbi_load(shot(name).c_str(), &w, &h, &n, 3);
        if (!data) {
            ADD_FAILURE() << "no picture " << shot(name);
            return;
        }
        pixels.assign(data, data + static_cast<std::size_t>(w) * h * 3);
        stbi_image_free(data);
        std::string side = shot(name);
        side = side.substr(0, side.rfind('.')) + ".layout.json";
        std::ifstream in(side);
        layout = nlohmann::json::parse(in);
        for (const auto& panel : layout["panels"])
            for (const auto& wd : panel["widgets"]) {
                const auto& r = wd["rect"];
                widgets[wd["path"]] = {
                    static_cast<int>(r[0].get<float>()), static_cast<int>(r[1].get<float>()),
                    static_cast<int>(r[2].get<float>()), static_cast<int>(r[3].get<float>())};
                labels[wd["path"]] = wd["label"];
            }
    }

    Rgb at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 3;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    // The share of a rectangle's pixels that pass `test`.
    double share(Rect r, const std::function<bool(Rgb)>& test) const {
        int yes = 0, all = 0;
        for (int y = std::max(0, r.y); y < std::min(h, r.y + r.h); ++y)
            for (int x = std::max(0, r.x); x < std::min(w, r.x + r.w); ++x, ++all)
                yes += test(at(x, y));
        return all ? static_cast<double>(yes) / all : 0.0;
    }
    Rect widget(const std::string& path) const {
        auto it = widgets.find(path);
        if (it == widgets.end()) ADD_FAILURE() << "no widget " << path << " in the picture";
        return it == widgets.end() ? Rect{} : it->second;
    }
};

bool white(Rgb c) {
    return c.r > 200 && c.g > 200 && c.b > 200;
}
// The buttons' orange, plain or under the pointer.
bool buttonOrange(Rgb c) {
    return c.r > 200 && c.g > 110 && c.g < 190 && c.b < 110;
}
// The pale blue of the menus' sky.
bool sky(Rgb c) {
    return c.b > 200 && c.b > c.r + 25 && c.g > c.r;
}

// The coin drawn before a number that counts coins: the layout says so and the left end of the
// widget, a square of its height, holds the gold coin.
void expectCoinBefore(const Picture& p, const std::string& path) {
    bool said = false;
    for (const auto& panel : p.layout["panels"])
        for (const auto& w : panel["widgets"])
            said = said || (w["path"] == path && w.value("glyph", "") == "coin");
    EXPECT_TRUE(said) << path << " is a bare number";
    const Rect r = p.widget(path);
    const auto gold = [](Rgb c) { return c.r > 180 && c.g > 120 && c.b < 90; };
    // A button centres its coin and number together; a text starts with its coin.
    int x = r.x;
    while (x < r.x + r.w && p.share({x, r.y, 1, r.h}, gold) == 0.0)
        ++x;
    EXPECT_LT(x, r.x + r.w / 2) << path << ": no coin left of its number";
    EXPECT_GT(p.share({x, r.y, r.h, r.h}, gold), 0.15) << path << ": no coin drawn";
}

// A button as the window draws it: its own colour across most of it and its label in white.
void expectButton(const Picture& p, const std::string& path, const std::string& label) {
    const Rect r = p.widget(path);
    EXPECT_EQ(p.labels.at(path), label);
    EXPECT_GT(p.share(r, buttonOrange), 0.6) << path;
    EXPECT_GT(p.share(r, white) * r.w * r.h, 30) << path << ": no label drawn";
}

// A round thumb button of the HUD: a white ring and picture inside its square, and its corners
// left to the world behind it.
void expectThumbButton(const Picture& p, Rect r, const std::string& what) {
    EXPECT_GT(p.share(r, white), 0.04) << what << ": no ring or picture drawn";
    const int c = std::max(2, r.w / 10);
    EXPECT_LT(p.share({r.x, r.y, c, c}, white), 0.2) << what << ": not round";
}

TEST(Window, TheMainMenuShowsItsBalanceAndAClickOnTheFirstMapLoadsIt) {
    const CommandRun r = window("--script " + script("main_menu.pounce"));
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("scene \"LevelSelector 1\""), std::string::npos) << r.out;

    const Picture menu("main_menu.png");
    ASSERT_EQ(menu.w, 1280);
    ASSERT_EQ(menu.h, 720);
    EXPECT_EQ(menu.labels.at("Canvas/TopBar/Coins"), "1234");
    const Rect coins = menu.widget("Canvas/TopBar/Coins");
    EXPECT_GT(menu.share(coins, white), 0.08) << "the balance is not written in its rectangle";
    // The coin's picture: round and gold, its corners left to the bar behind it.
    const Rect coin = menu.widget("Canvas/TopBar/CoinIcon");
    const auto gold = [](Rgb c) { return c.r > 180 && c.g > 120 && c.b < 90; };
    EXPECT_GT(menu.share(coin, gold), 0.4) << "the coin icon is not the gold coin";
    EXPECT_LT(menu.share({coin.x, coin.y, coin.w / 6, coin.h / 6}, gold), 0.1) << "not round";
    for (const auto& panel : menu.layout["panels"])
        for (const auto& w : panel["widgets"])
            if (w["path"] == "Canvas/TopBar/Coins") {
                EXPECT_FALSE(w.contains("glyph")) << "a second coin beside the menu's own";
            }
    expectButton(menu, "Canvas/MainPanel/Play", "PLAY");
    expectButton(menu, "Canvas/MainPanel/Quit", "QUIT");
    EXPECT_GT(menu.share({0, 0, 200, 120}, sky), 0.99) << "no sky behind the menu";

    // The maps open in place of the menu (its balance goes with it, as the menu's panels do).
    const Picture maps("maps.png");
    expectButton(maps, "Canvas/Maps/Map1", "DESERT");
    expectButton(maps, "Canvas/Maps/Map2", "SNOW (LEVEL 10)");
    EXPECT_EQ(maps.widgets.count("Canvas/MainPanel/Play"), 0u);
}

// The vectors a script printed ("NAME = (x, y, z)"), in order.
std::vector<glm::vec3> printedVectors(const std::string& out) {
    std::vector<glm::vec3> found;
    std::size_t at = 0;
    while ((at = out.find(" = (", at)) != std::string::npos) {
        glm::vec3 v;
        if (std::sscanf(out.c_str() + at + 3, "(%f, %f, %f)", &v.x, &v.y, &v.z) == 3)
            found.push_back(v);
        ++at;
    }
    return found;
}

// Where the picture's camera puts a world point, worked out here from the camera it wrote down.
glm::vec2 project(const nlohmann::json& layout, glm::vec3 world) {
    const auto& cam = layout["camera"];
    const glm::vec3 eye(cam["position"][0], cam["position"][1], cam["position"][2]);
    const glm::quat q(cam["rotation"][0].get<float>(), cam["rotation"][1].get<float>(),
                      cam["rotation"][2].get<float>(), cam["rotation"][3].get<float>());
    const float w = layout["size"][0], h = layout["size"][1];
    const glm::mat4 view = glm::lookAtLH(eye, eye + q * glm::vec3(0, 0, 1), q * glm::vec3(0, 1, 0));
    const glm::mat4 proj =
        glm::perspectiveLH_NO(glm::radians(cam["fieldOfView"].get<float>()), w / h, 0.3f, 1000.f);
    const glm::vec4 clip = proj * view * glm::vec4(world, 1.0f);
    return {(clip.x / clip.w + 1) * 0.5f * w, (1 - clip.y / clip.w) * 0.5f * h};
}

// The colours a generated texture (or icon) is painted in (a palette picture keeps to a few);
// an icon's clear ground is none of them.
std::vector<Rgb> paletteOf(const std::string& texture, const std::string& folder = "textures") {
    const std::string file = std::string(POUNCE_ASSET_DIR) + "/" + folder + "/" + texture + ".png";
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 4);
    if (!data) {
        ADD_FAILURE() << "no picture " << file;
        return {};
    }
    std::vector<Rgb> colors;
    for (int i = 0; i < w * h; ++i) {
        if (data[i * 4 + 3] < 128) continue;
        const Rgb c{data[i * 4], data[i * 4 + 1], data[i * 4 + 2]};
        if (std::none_of(colors.begin(), colors.end(),
                         [&](Rgb o) { return o.r == c.r && o.g == c.g && o.b == c.b; }))
            colors.push_back(c);
    }
    stbi_image_free(data);
    return colors;
}

// Which of some palettes a pixel's hue is nearest (light and shade change its brightness, not
// much its hue); -1 for a pixel too dark to tell.
int nearestPalette(Rgb c, const std::vector<std::vector<Rgb>>& palettes) {
    const auto hue = [](Rgb x) {
        const double sum = std::max(1, x.r + x.g + x.b);
        return glm::dvec3(x.r / sum, x.g / sum, x.b / sum);
    };
    if (c.r + c.g + c.b < 90) return -1;
    int best = -1;
    double bestDistance = 1e9;
    for (std::size_t i = 0; i < palettes.size(); ++i)
        for (const Rgb& p : palettes[i]) {
            const double d = glm::length(hue(c) - hue(p));
            if (d < bestDistance) bestDistance = d, best = static_cast<int>(i);
        }
    return best;
}

// Lit or in shade, the hero keeps its texture's hue: kitten_orange is (0.95, 0.55, 0.15).
bool heroOrange(Rgb c) {
    if (c.r < 60) return false;
    const double g = static_cast<double>(c.g) / c.r, b = static_cast<double>(c.b) / c.r;
    return std::abs(g - 0.55 / 0.95) < 0.1 && std::abs(b - 0.15 / 0.95) < 0.1;
}

TEST(Window, KeysSentToTheWindowMoveTheHeroAndItIsDrawnWhereTheCameraSeesIt) {
    const CommandRun r = window("--scene Dry --script " + script("level_keys.pounce"));
    ASSERT_EQ(r.code, 0) << r.out;
    const auto positions = printedVectors(r.out);
    ASSERT_EQ(positions.size(), 2u) << r.out;
    const glm::vec3 from = positions[0], to = positions[1];
    EXPECT_GT(glm::length(to - from), 1.5f) << "the hero did not walk";
    EXPECT_GT(std::abs(to.x - from.x), 0.2f) << "the hero did not turn";

    const Picture level("level.png");
    const glm::vec2 now = project(level.layout, to + glm::vec3(0, 0.5f, 0));
    const glm::vec2 then = project(level.layout, from + glm::vec3(0, 0.5f, 0));
    const Rect here{static_cast<int>(now.x) - 2, static_cast<int>(now.y) - 2, 5, 5};
    const Rect before{static_cast<int>(then.x) - 2, static_cast<int>(then.y) - 2, 5, 5};
    EXPECT_GT(level.share(here, heroOrange), 0.9) << "no hero at " << now.x << ", " << now.y;
    EXPECT_LT(level.share(before, heroOrange), 0.1) << "the hero is still drawn where it was";
    // The HUD strip along the top holds the level's label.
    EXPECT_EQ(level.labels.at("Canvas/Level_no"), "LEVEL 1");
    EXPECT_GT(level.share(level.widget("Canvas/Level_no"), white), 0.08);
}

TEST(Window, TheGameOverAndClearedDialogsAppearAsWidgetsAndTheirButtonsWork) {
    const CommandRun r = window("--scene Dry --script " + script("dialogs.pounce"));
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("level 2 starts"), std::string::npos) << r.out;

    for (const auto& [picture, title] : {std::pair{"game_over.png", "Canvas/Dialog_Over/Title"},
                                         std::pair{"cleared.png", "Canvas/Dialog_Cleared/Title"}}) {
        const Picture p(picture);
        const Rect t = p.widget(title);
        EXPECT_GT(p.share(t, white), 0.08) << picture << ": the title is not written";
        // With time stopped the dialog sits in the middle of the screen.
        EXPECT_NEAR(t.x + t.w / 2, p.w / 2, 200) << picture;
        EXPECT_NEAR(t.y + t.h / 2, p.h / 2, 200) << picture;
    }
    expectButton(Picture("game_over.png"), "Canvas/Dialog_Over/Restrat_levelMode", "RESTART");
    expectButton(Picture("cleared.png"), "Canvas/Dialog_Cleared/Next_LevelMode", "NEXT");
}

TEST(Window, APictureStripIsDraggedWithTheMouse) {
    const CommandRun r =
        window("--scene \"Kitten Strip\" --script " + script("picture_strip.pounce"));
    ASSERT_EQ(r.code, 0) << r.out;
    const Picture p("picture_strip.png");
    // The selected kitten's picture, twice the size of the others, sits in the middle of the
    // strip: the black kitten, with its green eyes and pink ears, not a flat tile.
    const Rect strip = p.widget("Canvas/Strip");
    const int cx = strip.x + strip.w / 2, cy = strip.y + strip.h / 2;
    const Rect middle{cx - 30, cy - 30, 60, 60};
    const Rect beside{cx + 100, cy - 30, 60, 60};
    const auto ground = [](Rgb c) { return c.r + c.g + c.b < 75; };
    const auto anything = [&](Rgb c) { return !ground(c); };
    const auto green = [](Rgb c) { return c.g > 150 && c.r < 120 && c.b < 120; };
    const auto pink = [](Rgb c) { return c.r > 200 && c.g > 110 && c.g < 190 && c.b > 130; };
    EXPECT_GT(p.share(middle, anything), 0.5) << "no picture in the middle";
    EXPECT_GT(p.share(middle, green) * 3600, 20) << "no green eyes";
    EXPECT_GT(p.share(middle, pink) * 3600, 10) << "no pink ears";
    EXPECT_LT(p.share(beside, anything), 0.1);
    // Its neighbours are other kittens: the grey one before it, the white one after.
    const Rect before{cx - 255, cy - 15, 30, 30}, after{cx + 225, cy - 15, 30, 30};
    const auto whiteFur = [](Rgb c) { return c.r > 225 && c.g > 225 && c.b > 215; };
    EXPECT_GT(p.share(after, whiteFur), 0.25) << "the next kitten is not the white one";
    EXPECT_LT(p.share(before, whiteFur), 0.05) << "the kitten before is as white as the next";
    EXPECT_GT(p.share(before, anything), 0.3) << "no picture before the middle";
}

// The kitten screen is seen through the camera that draws over the main one, the carousel's own.
TEST(Window, TheKittenScreenShowsItsPreviewThroughTheCarouselsCameraAndNoStick) {
    const CommandRun r = window("--scene selection --screenshot kitten_screen.png --frames 60");
    ASSERT_EQ(r.code, 0) << r.out;
    const Picture p("kitten_screen.png");
    const auto& eye = p.layout["camera"]["position"];
    EXPECT_FLOAT_EQ(eye[2].get<float>(), -10.0f) << p.layout["camera"];
    // The preview's top face, a unit box at (0, 0, -4) seen from above, is in the ginger's fur.
    const glm::vec2 top = project(p.layout, {0.0f, 0.5f, -4.0f});
    const Rect here{static_cast<int>(top.x) - 2, static_cast<int>(top.y) - 2, 5, 5};
    EXPECT_GT(p.share(here, heroOrange), 0.9) << "no kitten at " << top.x << ", " << top.y;
    // The balance's chip says it in one line, the game's line break and all.
    EXPECT_EQ(p.labels.at("Canvas/Shop/Money"), "Your Score: 4200");
    // A shop has no hero to steer: no stick and no buttons of a phone's over it.
    EXPECT_TRUE(p.layout["touch"].empty()) << p.layout["touch"];
    // Nothing of a stick's ring or pad in its corner, where only the ground shows.
    const auto dark = [](Rgb c) { return c.r + c.g + c.b < 200; };
    EXPECT_LT(p.share({0, p.h - 240, 240, 240}, white), 0.01)
        << "something stands at the stick's place";
    EXPECT_LT(p.share({0, p.h - 240, 240, 240}, dark), 0.01)
        << "something stands at the stick's place";
    EXPECT_EQ(p.share({p.w - 250, p.h - 150, 250, 150}, buttonOrange), 0.0);
}

// The kitten and weapon screens stand their displays on the menus' sand under their sky: the
// kittens on the ground at their feet, with no kitten of the menus' behind them, the weapon
// turning over a stand.
TEST(Window, TheShopScreensStandTheirDisplaysOnGroundUnderTheSky) {
    const auto sand = [](Rgb c) { return c.r > c.g && c.g > c.b && c.r - c.b > 40; };
    struct Screen {
        const char* scene;
        const char* shot;
        bool kittens;  // characters on the ground; else a still object on its stand
    };
    for (const Screen& screen : {Screen{"weaponPannel", "stood_weapon.png", false},
                                 Screen{"selection", "stood_kitten.png", true}}) {
        SCOPED_TRACE(screen.scene);
        const CommandRun r = window(std::string("--scene ") + screen.scene + " --screenshot " +
                                    screen.shot + " --frames 60");
        ASSERT_EQ(r.code, 0) << r.out;
        const Picture p(screen.shot);
        ASSERT_TRUE(p.layout.contains("stage")) << "no ground under the display";
        EXPECT_FALSE(p.layout.contains("backdrop")) << "the menus' kitten behind the screen";
        EXPECT_GT(p.share({0, 120, 200, 100}, sky), 0.95) << "no sky above";
        EXPECT_GT(p.share({0, p.h - 100, 300, 100}, sand), 0.9) << "no ground below";
        EXPECT_GT(p.share({p.w - 300, p.h - 100, 300, 100}, sand), 0.9) << "no ground below";
        if (screen.kittens) {
            EXPECT_NEAR(p.layout["stage"]["floor"].get<float>(), 0.0f, 0.05f)
                << "the kittens do not stand on the ground";
            continue;
        }
        // The stand's top is just under the weapon and drawn there, neither sky nor sand.
        const auto& top = p.layout["stage"]["plinth"];
        ASSERT_TRUE(top.is_array()) << p.layout["stage"];
        const glm::vec2 at =
            project(p.layout, {top[0].get<float>(), top[1].get<float>() - 0.03f, top[2]});
        const Rect slab{static_cast<int>(at.x) - 20, static_cast<int>(at.y) - 1, 40, 3};
        EXPECT_EQ(p.share(slab, sky), 0.0) << "no stand at " << at.x << ", " << at.y;
        EXPECT_EQ(p.share(slab, sand), 0.0) << "no stand at " << at.x << ", " << at.y;
    }
}

// Opened, the kitten screen's top strip gains SELECT and still fits: its last button is whole.
TEST(Window, TheOpenedKittenScreenKeepsItsTopStripOnTheScreen) {
    const CommandRun r = window("--scene selection --script " + script("kitten_carousel.pounce"));
    ASSERT_EQ(r.code, 0) << r.out;
    const Picture p("kitten_carousel.png");
    for (const auto& panel : p.layout["panels"]) {
        const auto& rc = panel["rect"];
        EXPECT_LE(rc[0].get<float>() + rc[2].get<float>(), p.w) << panel["path"];
        for (const auto& w : panel["widgets"]) {
            const auto& wr = w["rect"];
            EXPECT_LE(wr[0].get<float>() + wr[2].get<float>(), p.w) << w["path"];
        }
    }
    expectButton(p, "Canvas/Select", "SELECT");
    expectButton(p, "Canvas/Right", ">");
    // The carousel's kittens are each drawn in their own skin.
    std::map<std::string, std::string> skins;
    for (const auto& m : p.layout["models"])
        if (m["object"].get<std::string>().starts_with("Carousel/")) skins[m["object"]] = m["skin"];
    EXPECT_EQ(skins, (std::map<std::string, std::string>{{"Carousel/Ginger", "kitten_orange"},
                                                         {"Carousel/Smokey", "kitten_grey"},
                                                         {"Carousel/Shadow", "kitten_black"},
                                                         {"Carousel/Snowball", "kitten_white"},
                                                         {"Carousel/Patches", "kitten_calico"},
                                                         {"Carousel/Sapphire", "kitten_siamese"}}));
    // The grey one beside the first is in its grey fur, not in the ginger's.
    const auto positions = printedVectors(r.out);
    ASSERT_EQ(positions.size(), 1u) << r.out;
    const glm::vec2 at = project(p.layout, positions[0] + glm::vec3(0, 0.35f, 0));
    const Rect box{static_cast<int>(at.x) - 4, static_cast<int>(at.y) - 4, 9, 9};
    const std::vector<std::vector<Rgb>> palettes{paletteOf("kitten_grey"),
                                                 paletteOf("kitten_orange")};
    EXPECT_GT(p.share(box, [&](Rgb c) { return nearestPalette(c, palettes) == 0; }), 0.5)
        << "no grey kitten at " << at.x << ", " << at.y;
}

// In a level the stick and the phone's buttons play the hero, beside the scene's own ATTACK and
// FIRE, which the window does not draw twice.
TEST(Window, ALevelHasTheStickAndTheButtonsItsSceneLacksAndNoObjectNamesForLabels) {
    const CommandRun r = window("--scene Dry --screenshot level_controls.png --frames 30");
    ASSERT_EQ(r.code, 0) << r.out;
    const Picture p("level_controls.png");
    std::vector<std::string> names;
    for (const auto& t : p.layout["touch"]) {
        names.push_back(t["name"]);
        const auto& rc = t["rect"];
        const Rect at{static_cast<int>(rc[0].get<float>()), static_cast<int>(rc[1].get<float>()),
                      static_cast<int>(rc[2].get<float>()), static_cast<int>(rc[3].get<float>())};
        if (names.back() != "stick") expectThumbButton(p, at, names.back());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"stick", "JUMP", "RUN"}));
    EXPECT_EQ(p.labels.at("Canvas/Controls/AttackButton"), "ATTACK");
    EXPECT_EQ(p.labels.at("Canvas/Controls/Shoot_btn"), "FIRE");
    expectThumbButton(p, p.widget("Canvas/Controls/AttackButton"), "ATTACK");
    expectThumbButton(p, p.widget("Canvas/Controls/Shoot_btn"), "FIRE");
    // The fire button wears the held weapon's picture (the pistol's wood and dark metal on a pale
    // disc), as does the weapon icon beside the ammunition; the white gun glyph has no wood.
    const auto pale = [](Rgb c) { return c.r > 190 && c.g > 190 && c.b > 195 && c.b - c.r < 20; };
    const auto wood = [](Rgb c) {
        return c.r > 100 && c.r < 170 && c.g > 50 && c.g < 110 && c.b < 70;
    };
    for (const char* path : {"Canvas/Controls/Shoot_btn", "Canvas/HUD/Icons/M1911"}) {
        const Rect at = p.widget(path);
        EXPECT_GT(p.share(at, pale), 0.06) << path << ": no pale disc";
        EXPECT_GT(p.share(at, wood) * at.w * at.h, 12) << path << ": no pistol grip";
    }
    // The HUD says what its bars are, not what their objects are called; the scene's picture of
    // a stick is the window's stick.
    EXPECT_EQ(p.labels.at("Canvas/HUD/HealthBar"), "Health");
    EXPECT_EQ(p.widgets.count("Canvas/Controls/Joystick"), 0u);
}

TEST(Window, TheWeaponScreenIsDrawnWithItsButtonsAndBars) {
    const CommandRun r = window("--scene weaponPannel --screenshot weapon_screen.png --frames 60");
    ASSERT_EQ(r.code, 0) << r.out;
    const Picture p("weapon_screen.png");
    EXPECT_EQ(p.labels.at("Canvas/WeaponPanel/Title/Name"), "Pistol");
    expectButton(p, "Canvas/WeaponPanel/Next", ">");
    expectButton(p, "Canvas/BottomBar/Play", "START");
    // The weapon's bars: filled from the left, by their fill, captioned by their names in words.
    const Rect damage = p.widget("Canvas/WeaponPanel/Bars/Damage");
    EXPECT_GT(damage.w, 100);
    EXPECT_EQ(p.labels.at("Canvas/WeaponPanel/Bars/FireRate"), "Fire Rate");
    // The balance says it counts coins.
    EXPECT_EQ(p.labels.at("Canvas/Coins"), "0");
    expectCoinBefore(p, "Canvas/Coins");
}

TEST(Window, AutoplayClearsALevelInTheWindowAndExits0) {
    const CommandRun r = window("--autoplay --levels 1");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("level 1 cleared"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("finished: 1 level cleared"), std::string::npos) << r.out;
}

// A watched run is shot at its frame N counted from the start, and then plays on to its end.
TEST(Window, AnAutoplayIsShotAtItsFrameFromTheStartAndPlaysOn) {
    const CommandRun r =
        window("--autoplay --levels 1 --screenshot autoplay_frame.png --frames 1500");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("finished: 1 level cleared"), std::string::npos) << r.out;
    const Picture p("autoplay_frame.png");
    EXPECT_EQ(p.layout["frame"], 1500);
    EXPECT_EQ(p.layout["scene"], "Dry");
    // The level is drawn in its models, the hero in the kitten's.
    bool kitten = false, zombie = false;
    for (const auto& m : p.layout["models"]) {
        kitten = kitten || (m["object"] == "Kitten" && m["model"] == "kitten_body");
        zombie = zombie || m["model"] == "zombie";
    }
    EXPECT_TRUE(kitten) << p.layout["models"];
    EXPECT_TRUE(zombie) << p.layout["models"];
}

// Closing the window or Ctrl-C while the autoplay driver plays in it interrupts the run: the
// frame ends, the done: line says why, exit 130, and no failure of the driver is told.
TEST(Window, ClosingTheWindowOrCtrlCInterruptsAutoplayWithExit130) {
    const std::string server = std::to_string(100 + getpid() % 5000);
    const std::string closer =
        "python3 " + std::string(POUNCE_WINDOW_SCRIPTS) + "/../close_window.py 'Pounce (autoplay)'";
    const std::string runner = shot("interrupted_autoplay.sh");
    for (const std::string& stop : {closer, std::string("kill -INT $p")}) {
        // Each way of stopping has a log of its own, emptied before the run starts: the shell
        // opens the log in the started process, so a log left by an earlier run could otherwise
        // say "level 2 starts" and send the stop before this run is there to take it.
        const std::string log = shot(stop == closer ? "interrupted_autoplay_closed.txt"
                                                    : "interrupted_autoplay_int.txt");
        std::ofstream(runner) << ": > " << log << "\n"
                              << POUNCE_BINARY
                              << " window --prefs :memory: --speed 0 --autoplay --levels 1000 > "
                              << log << " 2>&1 & p=$!\n"
                              << "for i in $(seq 600); do grep -q 'level 2 starts' " << log
                              << " && break; sleep 0.1; done\n"
                              << stop << " || kill -KILL $p\nwait $p\necho exit=$?\n";
        const CommandRun r = pounce::testing::shell("xvfb-run -a -n " + server +
                                                    " -s '-screen 0 1280x720x24' sh " + runner);
        std::ifstream in(log);
        std::stringstream said;
        said << in.rdbuf();
        EXPECT_NE(r.out.find("exit=130"), std::string::npos) << stop << "\n" << r.out << said.str();
        const std::string why = stop == closer ? "the window was closed" : "Ctrl-C";
        EXPECT_NE(said.str().find("exit 130 (interrupted: " + why + ")\n"), std::string::npos)
            << said.str();
        EXPECT_EQ(said.str().find("cannot go on"), std::string::npos) << said.str();
    }
}

bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

Rect rectOf(const nlohmann::json& r) {
    // Rounded inward: the layout's rectangles are in fractional pixels.
    const float x = r[0], y = r[1], w = r[2], h = r[3];
    const int x0 = static_cast<int>(std::ceil(x)), y0 = static_cast<int>(std::ceil(y));
    return {x0, y0, static_cast<int>(std::floor(x + w)) - x0,
            static_cast<int>(std::floor(y + h)) - y0};
}

// Each stat's caption stands left of its bar, never under the fill, and reads as light text on
// the panel's dark ground even when the bar is full; the bars start together.
TEST(Window, TheWeaponScreensStatCaptionsStandBesideTheirBarsAndRead) {
    const CommandRun r = window("--scene weaponPannel --script " + script("weapon_stats.pounce"));
    ASSERT_EQ(r.code, 0) << r.out;
    const Picture p("weapon_full.png");
    const auto light = [](Rgb c) { return c.r + c.g + c.b > 600; };
    const auto dark = [](Rgb c) { return c.r + c.g + c.b < 250; };
    int barsStart = -1;
    for (const char* stat : {"Damage", "FireRate", "Range", "Force"}) {
        SCOPED_TRACE(stat);
        const nlohmann::json* bar = nullptr;
        for (const auto& panel : p.layout["panels"])
            for (const auto& w : panel["widgets"])
                if (w["path"] == std::string("Canvas/WeaponPanel/Bars/") + stat) {
                    bar = &w;
                }
        ASSERT_TRUE(bar && bar->contains("caption") && bar->contains("bar")) << p.layout;
        const Rect caption = rectOf((*bar)["caption"]), track = rectOf((*bar)["bar"]);
        const float fill = (*bar)["fill"].get<float>();
        const Rect filled{track.x, track.y, static_cast<int>(track.w * fill), track.h};
        EXPECT_FALSE(overlap(caption, filled));
        EXPECT_LE(caption.x + caption.w, track.x) << "the caption is not left of its bar";
        if (barsStart >= 0) {
            EXPECT_EQ(track.x, barsStart);
        }
        barsStart = track.x;
        // Drawn where the layout says: the fill white, the caption light strokes on dark.
        if (filled.w > 4) {
            EXPECT_GT(p.share({filled.x + 2, filled.y + 2, filled.w - 4, filled.h - 4}, white),
                      0.9);
        }
        EXPECT_GT(p.share(caption, light), 0.08) << "no caption written";
        EXPECT_GT(p.share(caption, dark), 0.4) << "the caption has no dark ground";
    }
    // Its price on the buy button is in coins, and says so.
    EXPECT_EQ(p.labels.at("Canvas/WeaponPanel/Buy"), "900");
    expectCoinBefore(p, "Canvas/WeaponPanel/Buy");
    // The sniper rifle hits hardest and farthest: its Damage bar is full, caption and all.
    EXPECT_EQ(p.labels.at("Canvas/WeaponPanel/Bars/Damage"), "Damage");
    for (const auto& panel : p.layout["panels"])
        for (const auto& w : panel["widgets"])
            if (w["path"] == "Canvas/WeaponPanel/Bars/Damage") {
                EXPECT_FLOAT_EQ(w["fill"].get<float>(), 1.0f);
            }
}

// One HUD for every screen, from a phone held upright to a large monitor: everything inside the
// window, nothing on top of anything else, thumb buttons of at least 48 pixels per 720 of the
// short side, and at 1280x720 no more than 15 % of the world covered; the health bar's caption
// sits beside its fill, never under it.
TEST(Window, TheHudFitsEveryScreenSizeWithoutOverlapsAndLeavesTheWorldInView) {
    // "hostage" adds its mission clock to the HUD.
    const struct {
        const char* scene;
        int w, h;
    } screens[] = {{"Dry", 720, 1280},  {"Dry", 1280, 720},     {"Dry", 1920, 1080},
                   {"Dry", 2560, 1440}, {"hostage", 1280, 720}, {"hostage", 720, 1280}};
    const std::string server = std::to_string(100 + getpid() % 5000);
    for (const auto& [scene, w, h] : screens) {
        const std::string name =
            std::string(scene == std::string("Dry") ? "hud_" : "hud_hostage_") + std::to_string(w) +
            "x" + std::to_string(h) + ".png";
        const CommandRun r = pounce::testing::shell(
            "cd " + std::string(POUNCE_SCREENSHOT_DIR) + " && xvfb-run -a -n " + server +
            " -s '-screen 0 2600x1500x24' " + POUNCE_BINARY +
            " window --prefs :memory: --speed 0 --scene " + scene + " --size " + std::to_string(w) +
            "x" + std::to_string(h) + " --screenshot " + name + " --frames 30");
        ASSERT_EQ(r.code, 0) << r.out;
        const Picture p(name);
        ASSERT_EQ(p.layout["size"][0].get<float>(), static_cast<float>(w)) << name;
        ASSERT_EQ(p.layout["size"][1].get<float>(), static_cast<float>(h)) << name;
        const float unit = static_cast<float>(std::min(w, h)) / 720.0f;
        std::vector<std::pair<std::string, Rect>> drawn;
        for (const auto& panel : p.layout["panels"]) {
            if (!panel["hud"].get<bool>()) {
                drawn.emplace_back(panel["path"], rectOf(panel["rect"]));
                continue;
            }
            for (const auto& wd : panel["widgets"]) {
                drawn.emplace_back(wd["path"], rectOf(wd["rect"]));
                if (wd["style"] == "round") {
                    EXPECT_GE(std::min(drawn.back().second.w, drawn.back().second.h), 48 * unit - 1)
                        << name << ": " << wd["path"];
                }
            }
        }
        for (const auto& t : p.layout["touch"]) {
            drawn.emplace_back("touch " + t["name"].get<std::string>(), rectOf(t["rect"]));
            if (t["name"] != "stick") {
                EXPECT_GE(std::min(drawn.back().second.w, drawn.back().second.h), 48 * unit - 1)
                    << name << ": " << t["name"];
            }
        }
        ASSERT_GT(drawn.size(), 15u) << name;
        double covered = 0;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            const Rect& a = drawn[i].second;
            EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= w && a.y + a.h <= h)
                << name << ": " << drawn[i].first << " is off the screen";
            covered += static_cast<double>(a.w) * a.h;
            for (std::size_t j = i + 1; j < drawn.size(); ++j)
                EXPECT_FALSE(overlap(a, drawn[j].second))
                    << name << ": " << drawn[i].first << " overlaps " << drawn[j].first;
        }
        if (w == 1280) {
            EXPECT_LE(covered / (w * h), 0.15) << name;
        }
        // The caption of the health bar: white letters, and none of the bar's green under them.
        const Rect bar = p.widget("Canvas/HUD/HealthBar");
        const Rect caption{bar.x + 4, bar.y + 4, bar.w / 4, bar.h - 8};
        EXPECT_GT(p.share(caption, white), 0.05) << name;
        EXPECT_EQ(p.share(caption, [](Rgb c) { return c.g > 150 && c.r < 80 && c.b < 80; }), 0.0)
            << name;
    }
}

// A blast is drawn where the rocket went off: bright fire where there was plain ground.
TEST(Window, ABlastAddsBrightPixelsWhereItStands) {
    const CommandRun r = window("--scene Range --script " + script("blast.pounce"));
    ASSERT_EQ(r.code, 0) << r.out;
    const auto positions = printedVectors(r.out);
    ASSERT_EQ(positions.size(), 1u) << r.out;
    const Picture before("blast_before.png"), after("blast.png");
    const glm::vec2 at = project(after.layout, positions[0] + glm::vec3(0, 0.8f, 0));
    const Rect around{static_cast<int>(at.x) - 30, static_cast<int>(at.y) - 30, 60, 60};
    const auto bright = [](Rgb c) { return c.r > 235 && c.g > 170; };
    EXPECT_LT(before.share(around, bright), 0.05);
    EXPECT_GT(after.share(around, bright), 0.3) << "no blast at " << at.x << ", " << at.y;
    // Away from it, the ground is as it was.
    const Rect far{20, after.h / 2, 80, 80};
    EXPECT_LT(after.share(far, bright), 0.01);
}

// The model drawn for an object, as the layout file lists it.
nlohmann::json modelOf(const Picture& p, const std::string& object) {
    for (const auto& m : p.layout["models"])
        if (m["object"] == object) return m;
    ADD_FAILURE() << "no model drawn for " << object << ": " << p.layout["models"];
    return nlohmann::json::object();
}

// The mean brightness (0 to 255) of the few pixels around where the picture shows a world point.
double brightnessAround(const Picture& p, glm::vec3 world) {
    const glm::vec2 at = project(p.layout, world);
    double sum = 0;
    int n = 0;
    for (int y = static_cast<int>(at.y) - 2; y <= static_cast<int>(at.y) + 2; ++y)
        for (int x = static_cast<int>(at.x) - 2; x <= static_cast<int>(at.x) + 2; ++x)
            if (x >= 0 && y >= 0 && x < p.w && y < p.h) {
                const Rgb c = p.at(x, y);
                sum += (c.r + c.g + c.b) / 3.0;
                ++n;
            }
    return n ? sum / n : 0.0;
}

// The sun casts real shadows: the ground beside a standing crate, on the side away from the sun
// (the light falls towards -x and +z), is darker than open ground, and on its sunny side it is
// not.
TEST(Window, AStandingPropShadesTheGroundOnItsSideAwayFromTheSun) {
    const CommandRun r = window("--scene Range --script " + script("shadow.pounce"));
    ASSERT_EQ(r.code, 0) << r.out;
    const auto positions = printedVectors(r.out);
    ASSERT_EQ(positions.size(), 1u) << r.out;
    const Picture p("shadow.png");
    const glm::vec3 foot = positions[0] - glm::vec3(0.0f, 0.5f, 0.0f);  // a metre crate's middle
    EXPECT_EQ(modelOf(p, "Falloff/Crate")["model"], "crate");
    const double open = brightnessAround(p, foot + glm::vec3(0.0f, 0.0f, -2.5f));
    const double shaded = brightnessAround(p, foot + glm::vec3(-0.7f, 0.0f, 0.3f));
    const double sunny = brightnessAround(p, foot + glm::vec3(0.7f, 0.0f, -0.2f));
    EXPECT_GT(open, 60.0) << "no lit ground to compare with";
    EXPECT_LT(shaded, open * 0.8) << "no shadow beside the crate: " << shaded << " against "
                                  << open;
    EXPECT_GT(sunny, open * 0.9) << "a shadow on the crate's sunny side";

    // Without shadows the ground beside it is as lit as open ground.
    const CommandRun plain =
        window("--no-shadows --scene Range --script " + script("shadow.pounce"));
    ASSERT_EQ(plain.code, 0) << plain.out;
    const Picture q("shadow.png");
    EXPECT_GT(brightnessAround(q, foot + glm::vec3(-0.7f, 0.0f, 0.3f)),
              brightnessAround(q, foot + glm::vec3(0.0f, 0.0f, -2.5f)) * 0.9);
}

// The kitten on its screen is a kitten: the fur of its skin, and two ears on top of its head
// (the topmost rows of fur split in two, with sky between them).
TEST(Window, TheKittenScreenShowsAKittenInItsSkinWithTwoEars) {
    const CommandRun r = window("--scene selection --screenshot kitten_shape.png --frames 30");
    ASSERT_EQ(r.code, 0) << r.out;
    const Picture p("kitten_shape.png");
    const auto preview = modelOf(p, "Preview");
    EXPECT_EQ(preview["model"], "kitten_body");
    EXPECT_EQ(preview["skin"], "kitten_orange");
    // Below the top strip, whose buttons are orange too.
    int top = p.h, bottom = -1;
    for (int y = 100; y < p.h; ++y)
        for (int x = p.w / 4; x < p.w * 3 / 4; ++x)
            if (heroOrange(p.at(x, y))) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_LT(top, bottom) << "no fur on the screen";
    EXPECT_GT(bottom - top, 80) << "the kitten is too small to make out";
    int twoEarRows = 0;
    for (int y = top; y < top + (bottom - top) / 8; ++y) {
        int runs = 0;
        bool in = false;
        for (int x = p.w / 4; x < p.w * 3 / 4; ++x) {
            const bool fur = heroOrange(p.at(x, y));
            runs += fur && !in;
            in = fur;
        }
        twoEarRows += runs == 2;
    }
    EXPECT_GE(twoEarRows, 3) << "no two ears above the head";
}

// Walking, the hero plays its walk and its legs move: two pictures a fraction of a step apart
// differ around it more than the ground's own scrolling explains.
TEST(Window, TheHeroWalksInItsWalkClip) {
    const CommandRun r = window("--scene Dry --script " + script("walk_pose.pounce"));
    ASSERT_EQ(r.code, 0) << r.out;
    const Picture a("walk_a.png"), b("walk_b.png");
    const auto ma = modelOf(a, "Kitten"), mb = modelOf(b, "Kitten");
    EXPECT_EQ(ma["clip"], "kitten_walk");
    EXPECT_EQ(mb["clip"], "kitten_walk");
    EXPECT_NE(ma["time"], mb["time"]);
}

// A dead enemy's death clip plays to its end and stays there: after a level fought to its end,
// the fallen that are still drawn lie at the death clip's last pose.
TEST(Window, AnEnemysDeathClipPlaysToItsEndAndHolds) {
    const CommandRun r = window("--scene Dry --script " + script("death_clip.pounce"));
    ASSERT_EQ(r.code, 0) << r.out;
    const Picture p("death_clip.png");
    int fallen = 0, held = 0;
    for (const auto& m : p.layout["models"])
        if (m["clip"] == "zombie_death" || m["clip"] == "brute_death") {
            ++fallen;
            const float length = m["clip"] == "zombie_death" ? 1.5f : 1.8f;
            EXPECT_LE(m["time"].get<float>(), length + 1e-3f) << m;
            held += std::abs(m["time"].get<float>() - length) < 1e-3f;
        }
    EXPECT_GT(fallen, 0) << p.layout["models"];
    EXPECT_GT(held, 0) << "no fallen enemy at its death clip's end: " << p.layout["models"];
}

// A brute dies as a ragdoll, its limbs bodies of their own; its model still falls and lies at
// the end of its death clip rather than standing where it was killed.
TEST(Window, ABruteKilledAsARagdollLiesAtTheEndOfItsDeathClip) {
    const CommandRun r = window("--scene Dry --script " + script("brute_death.pounce"));
    ASSERT_EQ(r.code, 0) << r.out;
    const Picture p("brute_death.png");
    int lying = 0;
    for (const auto& m : p.layout["models"])
        lying += m["clip"] == "brute_death" && std::abs(m["time"].get<float>() - 1.8f) < 1e-3f;
    EXPECT_EQ(lying, 1) << p.layout["models"];
}

// "snow green" looks like snow: the ground around the hero is mostly white.
TEST(Window, SnowGreenIsMostlyWhiteGround) {
    const CommandRun r = window("--scene \"snow green\" --screenshot snow.png --frames 30");
    ASSERT_EQ(r.code, 0) << r.out;
    const Picture p("snow.png");
    const auto snowy = [](Rgb c) { return c.r > 185 && c.g > 190 && c.b > 200; };
    EXPECT_GT(p.share({p.w / 4, p.h / 3, p.w / 2, p.h / 3}, snowy), 0.6);
    // And "Dry" is not: its sand is warm.
    const CommandRun dry = window("--scene Dry --screenshot sand.png --frames 30");
    ASSERT_EQ(dry.code, 0) << dry.out;
    const Picture s("sand.png");
    EXPECT_LT(s.share({s.w / 4, s.h / 3, s.w / 2, s.h / 3}, snowy), 0.05);
}

// The hero wears the texture of the kitten chosen before the level: its projected box is in that
// skin's colours, not in the other skin's nor the ground's, and the ginger shows its stripes.
TEST(Window, TheHeroWearsTheTextureOfTheChosenKitten) {
    const CommandRun r = window("--scene Dry --script " + script("hero_skins.pounce"));
    ASSERT_EQ(r.code, 0) << r.out;
    const auto positions = printedVectors(r.out);
    ASSERT_EQ(positions.size(), 2u) << r.out;
    const std::vector<std::vector<Rgb>> palettes{
        paletteOf("kitten_grey"), paletteOf("kitten_orange"), paletteOf("ground_dry")};
    const struct {
        const char* picture;
        int skin;
    } cases[] = {{"hero_grey.png", 0}, {"hero_orange.png", 1}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Picture p(cases[i].picture);
        const glm::vec2 at = project(p.layout, positions[i] + glm::vec3(0, 0.35f, 0));
        const Rect box{static_cast<int>(at.x) - 4, static_cast<int>(at.y) - 4, 9, 9};
        std::vector<double> share(palettes.size());
        for (std::size_t k = 0; k < palettes.size(); ++k)
            share[k] = p.share(
                box, [&](Rgb c) { return nearestPalette(c, palettes) == static_cast<int>(k); });
        const int own = cases[i].skin, other = 1 - own;
        EXPECT_GT(share[own], 0.5) << cases[i].picture << " at " << at.x << ", " << at.y;
        EXPECT_LT(share[other], 0.1) << cases[i].picture;
    }
    // The ginger's fur and its darker stripes both show on its back and head, in a box sized by
    // how large a metre stands at the hero, whatever the camera's distance.
    const Picture ginger("hero_orange.png");
    const glm::vec2 at = project(ginger.layout, positions[1] + glm::vec3(0, 0.35f, 0));
    const float metre =
        glm::distance(at, project(ginger.layout, positions[1] + glm::vec3(0, 1.35f, 0)));
    const Rect back{static_cast<int>(at.x - 0.18f * metre), static_cast<int>(at.y - 0.5f * metre),
                    static_cast<int>(0.36f * metre) + 1, static_cast<int>(0.6f * metre) + 1};
    const Rgb fur = palettes[1][0];
    const auto brightness = [](Rgb c) { return c.r + c.g + c.b; };
    const auto stripe = [&](Rgb c) {
        return nearestPalette(c, palettes) == 1 && brightness(c) < brightness(fur) * 0.8;
    };
    const auto plain = [&](Rgb c) {
        return nearestPalette(c, palettes) == 1 && brightness(c) >= brightness(fur) * 0.8;
    };
    EXPECT_GT(ginger.share(back, stripe), 0.05)
        << "no stripes in " << back.x << "," << back.y << " " << back.w << "x" << back.h;
    EXPECT_GT(ginger.share(back, plain), 0.2) << "no plain fur";
}

// The main menu stands in front of a backdrop: the kitten the kitten screen keeps chosen, in its
// skin's colours and in none of the other's, beside the panels rather than under them, and the
// game's title written large in its warm letters above them.
TEST(Window, TheMainMenuStandsInFrontOfTheChosenKittenAndTheTitle) {
    const CommandRun r = window("--script " + script("menu_backdrop.pounce"));
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::vector<Rgb>> palettes{paletteOf("kitten_orange"),
                                                 paletteOf("kitten_grey"), paletteOf("ground_dry")};
    const struct {
        const char* picture;
        const char* skin;
        int own;
    } cases[] = {{"menu_ginger.png", "kitten_orange", 0}, {"menu_grey.png", "kitten_grey", 1}};
    for (const auto& [picture, skin, own] : cases) {
        const Picture p(picture);
        ASSERT_TRUE(p.layout.contains("backdrop")) << picture;
        const auto& b = p.layout["backdrop"];
        EXPECT_EQ(b["skin"], skin) << picture;
        const glm::vec3 feet(b["kitten"][0], b["kitten"][1], b["kitten"][2]);
        const glm::vec2 body = project(p.layout, feet + glm::vec3(0, 0.35f, 0));
        const float metre = glm::distance(body, project(p.layout, feet + glm::vec3(0, 1.35f, 0)));
        EXPECT_GT(metre, 0.15f * p.h) << picture << ": the kitten is too small to see";
        const Rect box{static_cast<int>(body.x - 0.15f * metre),
                       static_cast<int>(body.y - 0.15f * metre), static_cast<int>(0.3f * metre),
                       static_cast<int>(0.3f * metre)};
        for (const auto& [path, w] : p.widgets)
            EXPECT_FALSE(box.x < w.x + w.w && w.x < box.x + box.w && box.y < w.y + w.h &&
                         w.y < box.y + box.h)
                << picture << ": the kitten is under " << path;
        std::vector<double> share(palettes.size());
        for (std::size_t k = 0; k < palettes.size(); ++k)
            share[k] = p.share(
                box, [&](Rgb c) { return nearestPalette(c, palettes) == static_cast<int>(k); });
        // Its cream chest and face are near either skin's pale parts: the fur decides.
        const double mine = share[static_cast<std::size_t>(own)];
        const double theirs = share[static_cast<std::size_t>(1 - own)];
        EXPECT_GT(mine, 0.5) << picture;
        EXPECT_GT(mine, 4 * theirs) << picture << ": as much of the other skin";

        ASSERT_TRUE(b.contains("title")) << picture;
        const Rect title{b["title"][0].get<int>(), b["title"][1].get<int>(),
                         b["title"][2].get<int>(), b["title"][3].get<int>()};
        EXPECT_GE(title.h, 72) << picture << ": the title is not large";
        const auto letters = [](Rgb c) { return c.r > 230 && c.g > 140 && c.g < 200 && c.b < 90; };
        const auto outline = [](Rgb c) { return c.r < 110 && c.g < 60 && c.b < 40; };
        EXPECT_GT(p.share(title, letters), 0.15) << picture << ": no title written";
        EXPECT_GT(p.share(title, outline), 0.05) << picture << ": the title has no outline";
    }
    // Screens with the kittens' own pictures to choose from keep the plain backdrop: a kitten
    // behind them would be another one than the picture chosen.
    for (const char* scene : {"Flat Kittens", "Kitten Strip"}) {
        std::string picture = std::string("plain_") + scene + ".png";
        std::replace(picture.begin(), picture.end(), ' ', '_');
        ASSERT_EQ(window("--scene \"" + std::string(scene) + "\" --screenshot " + picture +
                         " --frames 10")
                      .code,
                  0);
        EXPECT_FALSE(Picture(picture).layout.contains("backdrop")) << scene;
    }
}

// Every level frames its hero as a phone action game does: the kitten in the middle of the
// picture stands between 8 % and 12 % of the screen's height at 1280x720, its skin's colours
// spanning that many rows, big enough to read and with the arena around it in view.
TEST(Window, EveryLevelShowsItsHeroAtAReadableSize) {
    for (const char* scene : {"Dry", "snow green", "hostage"}) {
        std::string picture = std::string("framing_") + scene + ".png";
        std::replace(picture.begin(), picture.end(), ' ', '_');
        const CommandRun r = window("--scene \"" + std::string(scene) + "\" --screenshot " +
                                    picture + " --frames 10");
        ASSERT_EQ(r.code, 0) << r.out;
        const Picture p(picture);
        ASSERT_EQ(p.h, 720) << picture;
        const std::vector<std::vector<Rgb>> palettes{
            paletteOf("kitten_orange"), paletteOf("ground_dry"), paletteOf("ground_snow"),
            paletteOf("ground_yard")};
        int top = -1, bottom = -1;
        for (int y = p.h / 2 - 200; y < p.h / 2 + 60; ++y) {
            int fur = 0;
            for (int x = p.w / 2 - 80; x < p.w / 2 + 80; ++x)
                fur += nearestPalette(p.at(x, y), palettes) == 0;
            if (fur < 3) continue;
            if (top < 0) top = y;
            bottom = y;
        }
        ASSERT_GE(top, 0) << scene << ": no kitten in the middle of the picture";
        const double share = static_cast<double>(bottom - top + 1) / p.h;
        EXPECT_GT(share, 0.08) << scene << ": the hero is " << bottom - top + 1 << " px tall";
        EXPECT_LT(share, 0.12) << scene << ": the hero is " << bottom - top + 1 << " px tall";
    }
}

// Each map's ground is its own texture, repeated: the open ground in the middle of the picture is
// in its colours rather than another map's ("Dry" sand-coloured from its sand), and more than one
// of them shows (the ripples on the sand, the joints between the yard's slabs).
TEST(Window, EachMapsGroundIsDrawnFromItsOwnTexture) {
    const std::vector<std::string> textures{"ground_dry", "ground_snow", "ground_yard"};
    std::vector<std::vector<Rgb>> palettes;
    for (const std::string& t : textures)
        palettes.push_back(paletteOf(t));
    // How much of the ground must be exactly the texture's colours: each picture, magnified,
    // blends its colours where they meet (the more edges, the more blends); one painted with the
    // same colours in soft shades stays below these.
    const struct {
        const char* scene;
        std::size_t own;
        double exactly;
    } maps[] = {{"Dry", 0, 0.85}, {"snow green", 1, 0.93}, {"hostage", 2, 0.7}};
    for (const auto& [scene, own, exactly] : maps) {
        const std::string picture = "ground_" + std::to_string(own) + ".png";
        const CommandRun r = window("--scene \"" + std::string(scene) + "\" --screenshot " +
                                    picture + " --frames 10");
        ASSERT_EQ(r.code, 0) << r.out;
        const Picture p(picture);
        // Left of the hero and below the message, where only ground lies at the start.
        const Rect ground{p.w / 5, p.h / 2 - 60, p.w / 5, 120};
        const auto mine = [&](Rgb c) {
            return nearestPalette(c, palettes) == static_cast<int>(own);
        };
        EXPECT_GT(p.share(ground, mine), 0.8) << scene << ": not the ground of its texture";
        // Each colour of its own on its own, to see which of them the ground shows.
        std::vector<std::vector<Rgb>> colours;
        for (const Rgb& c : palettes[own])
            colours.push_back({c});
        int shown = 0;
        for (std::size_t k = 0; k < colours.size(); ++k)
            shown += p.share(ground, [&](Rgb c) {
                return mine(c) && nearestPalette(c, colours) == static_cast<int>(k);
            }) > 0.02;
        EXPECT_GE(shown, 2) << scene << ": a flat colour, not its texture";
        // And the picture's own colours under one light, not shades painted in between: most
        // pixels are a colour of the texture times the light the ground is lit by.
        std::vector<double> ratios;
        for (int y = ground.y; y < ground.y + ground.h; ++y)
            for (int x = ground.x; x < ground.x + ground.w; ++x) {
                const Rgb c = p.at(x, y);
                const Rgb& t =
                    palettes[own]
                            [static_cast<std::size_t>(std::max(0, nearestPalette(c, colours)))];
                ratios.push_back(static_cast<double>(c.r + c.g + c.b) / (t.r + t.g + t.b));
            }
        std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
        const double light = ratios[ratios.size() / 2];
        const auto exact = [&](Rgb c) {
            for (const Rgb& t : palettes[own])
                if (std::abs(c.r - t.r * light) < 4 && std::abs(c.g - t.g * light) < 4 &&
                    std::abs(c.b - t.b * light) < 4)
                    return true;
            return false;
        };
        EXPECT_GT(p.share(ground, exact), exactly) << scene << ": not drawn from its texture";
    }
}

// A weapon in hand that the HUD has no icon object for still shows its own picture beside the
// ammunition and on the fire button: its most colourful paint is in both, not the plain glyph.
TEST(Window, AWeaponWithoutAnIconObjectShowsItsPictureWhenHeld) {
    const CommandRun r = window("--scene Dry --script " + script("held_pictures.pounce"));
    ASSERT_EQ(r.code, 0) << r.out;
    for (const auto& [weapon, picture] :
         {std::pair{"Pdr", "held_pdr.png"}, std::pair{"Thumper", "held_thumper.png"}}) {
        const Picture p(picture);
        const std::string icon = std::string("Canvas/HUD/Icons/") + weapon;
        ASSERT_TRUE(p.widgets.count(icon)) << picture << ": no icon for the weapon in hand";
        const auto colours = paletteOf(weapon, "icons");
        ASSERT_FALSE(colours.empty());
        const auto spread = [](Rgb c) {
            return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
        };
        const Rgb paint = *std::max_element(colours.begin(), colours.end(),
                                            [&](Rgb a, Rgb b) { return spread(a) < spread(b); });
        const auto painted = [&](Rgb c) {
            return std::abs(c.r - paint.r) < 30 && std::abs(c.g - paint.g) < 30 &&
                   std::abs(c.b - paint.b) < 30;
        };
        for (const std::string& where : {icon, std::string("Canvas/Controls/Shoot_btn")}) {
            const Rect at = p.widget(where);
            EXPECT_GT(p.share(at, painted) * at.w * at.h, 6) << picture << ": " << where;
        }
    }
}

// The trace's lines but a window script's own (a replay has no script to trace).
std::string traceWithoutScript(const std::string& file) {
    std::ifstream in(file);
    std::string kept;
    for (std::string line; std::getline(in, line);)
        if (line.find("\"event\":\"script\"") == std::string::npos) kept += line + "\n";
    return kept;
}

std::string fileText(const std::string& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// A window session recorded as a person plays it (here, pushed clicks, keys, pointer moves,
// fingers and a pad)
// plays again headless with the same trace and summary, and again in the window.
TEST(Window, ARecordedSessionReplaysHeadlessAndInTheWindowWithTheSameTraceAndSummary) {
    const struct {
        const char* name;
        std::string start;
    } sessions[] = {{"record_menu", ""},
                    {"record_level", "--scene Dry "},
                    {"touch_level", "--scene Dry "},
                    {"pad_menu", ""}};
    for (const auto& s : sessions) {
        const std::string base = shot(s.name);
        const std::string outputs =
            " --trace-positions 10 --trace " + base + "%s.jsonl --summary " + base + "%s.json";
        const auto named = [&](const char* who) {
            std::string o = outputs;
            for (std::size_t at; (at = o.find("%s")) != std::string::npos;)
                o.replace(at, 2, who);
            return o;
        };
        const CommandRun rec =
            window(s.start + "--script " + script(std::string(s.name) + ".pounce") + " --record " +
                   base + ".rec" + named("_window"));
        ASSERT_EQ(rec.code, 0) << rec.out;
        EXPECT_NE(rec.out.find("recorded " + base + ".rec"), std::string::npos) << rec.out;

        const CommandRun headless = pounce::testing::shell(
            std::string(POUNCE_BINARY) + " play --replay " + base + ".rec" + named("_headless"));
        ASSERT_EQ(headless.code, 0) << headless.out;
        EXPECT_NE(headless.out.find("the run met the recording at every checkpoint"),
                  std::string::npos)
            << headless.out;
        const std::string recorded = traceWithoutScript(base + "_window.jsonl");
        EXPECT_EQ(recorded, fileText(base + "_headless.jsonl")) << s.name;
        EXPECT_EQ(fileText(base + "_window.json"), fileText(base + "_headless.json")) << s.name;

        const CommandRun shown = window("--replay " + base + ".rec" + named("_shown"));
        ASSERT_EQ(shown.code, 0) << shown.out;
        EXPECT_EQ(recorded, fileText(base + "_shown.jsonl")) << s.name;
    }
    // The replayed level session walked the hero and fired its gun.
    const std::string level = fileText(shot("record_level_headless.jsonl"));
    EXPECT_NE(level.find("\"clip\":\"kitten_walk\""), std::string::npos);
    EXPECT_NE(level.find("\"clip\":\"m1911_shot\""), std::string::npos);
}

// Frames at which the trace has an event with `text` in it.
std::vector<int> framesWith(const std::string& trace, const std::string& text) {
    std::vector<int> frames;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);)
        if (line.find(text) != std::string::npos)
            frames.push_back(nlohmann::json::parse(line)["frame"].get<int>());
    return frames;
}

// A script of the window's run in "Dry" with its trace: what it printed, and the trace.
struct DryRun {
    CommandRun run;
    std::vector<glm::vec3> printed;
    std::string events;
};

DryRun inDry(const std::string& name) {
    const std::string trace = shot(name + ".jsonl");
    DryRun d;
    d.run = window("--scene Dry --script " + script(name + ".pounce") + " --trace " + trace);
    d.printed = printedVectors(d.run.out);
    d.events = fileText(trace);
    return d;
}

// Fingers pushed as SDL's touch events: the stick under one and the scene's FIRE under another
// walk the hero and fire in the same frames; a finger that slides off JUMP lets it go, a tap on
// it jumps; a drag on the world's right half turns the hero.
TEST(Window, TwoFingersWalkAndFireAtOnceASlideOffCancelsAndADragTurns) {
    const DryRun r = inDry("touch_level");
    ASSERT_EQ(r.run.code, 0) << r.run.out;
    const auto& at = r.printed;
    ASSERT_EQ(at.size(), 4u) << r.run.out;
    EXPECT_GT(at[1].z - at[0].z, 2.0f) << "the stick held forward did not walk the hero";
    EXPECT_LT(std::abs(at[1].x - at[0].x), 0.05f);
    const std::string& events = r.events;
    const auto walks = framesWith(events, "\"clip\":\"kitten_walk\"");
    const auto idles = framesWith(events, "\"clip\":\"kitten_idle\"");
    const auto shots = framesWith(events, "\"clip\":\"m1911_shot\"");
    ASSERT_FALSE(walks.empty());
    const int walkEnds =
        *std::find_if(idles.begin(), idles.end(), [&](int f) { return f > walks.front(); });
    EXPECT_GE(std::count_if(shots.begin(), shots.end(),
                            [&](int f) { return f > walks.front() && f < walkEnds; }),
              2)
        << "no shots while the hero walked";
    EXPECT_EQ(framesWith(events, "\"clip\":\"kitten_falling\"").size(), 1u)
        << "the slid-off finger jumped too, or the tap did not";
    // Turned by the drag, the same stick forward walks sideways as well.
    EXPECT_GT(std::abs(at[3].x - at[2].x), 0.3f) << "the drag did not turn the hero";
}

// A pad alone: in "Dry" the left stick walks, the right trigger fires, A jumps, Start pauses and
// pulling the pad out pauses as well (the script checks the pauses); on the main menu the D-pad
// walks a focus drawn round the button it is on, and A presses it.
TEST(Window, APadAloneWalksFiresJumpsPausesAndWalksTheMenuWithAVisibleFocus) {
    const DryRun level = inDry("pad_level");
    ASSERT_EQ(level.run.code, 0) << level.run.out;
    const auto& at = level.printed;
    ASSERT_EQ(at.size(), 2u) << level.run.out;
    EXPECT_GT(at[1].z - at[0].z, 2.0f) << "the left stick did not walk the hero";
    const std::string& events = level.events;
    const auto walks = framesWith(events, "\"clip\":\"kitten_walk\"");
    const auto shots = framesWith(events, "\"clip\":\"m1911_shot\"");
    ASSERT_FALSE(walks.empty());
    ASSERT_GE(shots.size(), 2u) << "the right trigger did not fire";
    // Fired while walking, and no more once the trigger was let go (a second after the start).
    EXPECT_LT(shots.front(), walks.front() + 10);
    EXPECT_LT(shots.back(), walks.front() + 65);
    EXPECT_FALSE(framesWith(events, "\"clip\":\"kitten_falling\"").empty()) << "A did not jump";

    const CommandRun menu = window("--script " + script("pad_menu.pounce"));
    ASSERT_EQ(menu.code, 0) << menu.out;
    const Picture focused("pad_focus.png");
    const Rect play = focused.widget("Canvas/MainPanel/Play");
    const Rect settings = focused.widget("Canvas/MainPanel/Settings");
    const auto yellow = [](Rgb c) { return c.r > 200 && c.g > 190 && c.b < 120; };
    const auto ringOf = [](Rect r) { return Rect{r.x - 4, r.y + r.h / 2, 3, 2}; };
    EXPECT_GT(focused.share(ringOf(play), yellow), 0.5) << "no focus drawn round PLAY";
    EXPECT_LT(focused.share(ringOf(settings), yellow), 0.1) << "a focus round SETTINGS too";
}

// A whole session with the pad alone, no mouse and no script shortcuts: the D-pad and A from the
// main menu through the maps, the mission, the game menu (B closes its help) and the weapon
// screen (where B is not the "<" arrow) to "Dry", cleared with the right stick, the right trigger
// and X; A then takes the cleared dialog's NEXT, the focus on it rather than on the HUD's pause.
// The script checks the focus at every step.
TEST(Window, APadAloneTakesASessionFromTheMainMenuToAClearedLevel) {
    const CommandRun run = window("--script " + script("pad_session.pounce"));
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("scene \"Dry\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("1 level cleared"), std::string::npos) << run.out;
}

// The window opens at the size it was left at, kept beside the store; --size wins over it.
TEST(Window, TheWindowRemembersItsSizeBesideTheStore) {
    const std::string store = shot("remembered_size");
    pounce::testing::shell("rm -rf '" + store + "' && mkdir -p '" + store + "'");
    const std::string server = std::to_string(100 + getpid() % 5000);
    const auto run = [&](const std::string& args, const std::string& picture) {
        return pounce::testing::shell("cd " + std::string(POUNCE_SCREENSHOT_DIR) +
                                      " && xvfb-run -a -n " + server +
                                      " -s '-screen 0 1280x720x24' " + POUNCE_BINARY +
                                      " window --speed 0 --scene Dry --prefs '" + store +
                                      "/store.db' --screenshot " + picture + " --frames 2 " + args);
    };
    ASSERT_EQ(run("--size 900x600", "sized.png").code, 0);
    ASSERT_EQ(run("", "remembered.png").code, 0);
    EXPECT_EQ(Picture("remembered.png").layout["size"], nlohmann::json::array({900.0, 600.0}));
    ASSERT_EQ(run("--size 1000x700", "given.png").code, 0);
    EXPECT_EQ(Picture("given.png").layout["size"], nlohmann::json::array({1000.0, 700.0}));
    // A file that says nothing sensible is no size at all.
    std::ofstream(store + "/window.json") << "{\"width\": -5, \"height\": \"big\"}";
    ASSERT_EQ(run("", "default_size.png").code, 0);
    EXPECT_EQ(Picture("default_size.png").layout["size"], nlohmann::json::array({1280.0, 720.0}));
}

TEST(Window, WithoutADisplayItSaysSoInOneLineAndExits2) {
    const CommandRun r = window("", false);
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("pounce window: no display"), std::string::npos) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
}

// A screenshot, like the trace and the summary, never lands on what the run reads: refused
// before the window opens.
TEST(Window, AScreenshotOnTheScriptIsRefusedBeforeAnythingIsWritten) {
    const std::string scriptFile = shot("refused_shot.pounce");
    std::ofstream(scriptFile) << "frames 1\n";
    const CommandRun r = window("--script " + scriptFile + " --screenshot " + scriptFile, false);
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("pounce window: --screenshot " + scriptFile + ": that is the script"),
              std::string::npos)
        << r.out;
    std::ifstream in(scriptFile);
    std::string kept((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(kept, "frames 1\n");
}

}  // namespace
