#pragma once
// What stands behind a menu: the kitten the player has chosen idles on a patch of the desert
// under its sky, in the room the menu's panels leave free, with the game's title large above
// them. It is a little world of the view's own, drawn as the levels are, never part of the
// game's state; the game's widgets and their handlers stay as they are, drawn over it.
#include <optional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "view/ui_layout.h"
#include "view/world_scene.h"

struct ImFont;

namespace pounce::view {

namespace models {
class Library;
}

struct MenuBackdrop {
    glm::vec3 kitten{0.0f};     // where the kitten stands, on the ground
    std::string skin;           // the texture it wears; empty when no kitten is shown
    std::optional<Rect> title;  // where the title is written, when there is room for it
    float titleScale = 1.0f;    // of the title font's size, where room is short
};

// Whether a menu stands in front of the backdrop: not a screen that shows its own pictures of
// the kittens to choose from (a row of them, a strip to drag), which a kitten behind them
// would only confuse.
bool wantsBackdrop(const UiLayout& layout);

// The texture of the kitten the kitten screen keeps chosen: the one a level dresses the hero in.
std::string chosenKittenTexture();

// The size the title's font is built at, in pixels at 1280x720.
constexpr float kMenuTitlePixels = 96.0f;

// Fills the empty `out` with the backdrop's camera, ground, sky, props and kitten (`time`
// seconds into its idle), placed beside `layout`'s panels on a `screen` of that many pixels;
// the title's place is worked out with `titleSize` (the title's size in pixels, or 0 for none).
MenuBackdrop fillMenuBackdrop(WorldFrame& out, const models::Library& library,
                              const UiLayout& layout, glm::vec2 screen, glm::vec2 titleSize,
                              const std::string& skin, float time);

// What the view sets under a scene's own display (the kittens on their carousel, a weapon on its
// turning stand) when the scene brings no ground or sky of its own.
struct ShowcaseStage {
    float floor = 0.0f;                  // the ground's height
    std::optional<glm::vec3> plinthTop;  // the middle of the plinth's top, under a still object
};

// Stands a scene's display on the menus' ground, under their sky: characters (posed by a clip)
// on the ground at their feet, a still object on a plinth a little below it, the ground lower
// still. Nothing for a world with shapes of its own or a look of its own (every level and yard),
// nor for an empty one.
std::optional<ShowcaseStage> stageShowcase(WorldFrame& world, const models::Library& library);

// Writes the title where the backdrop put it, behind every widget.
void drawMenuTitle(const MenuBackdrop& backdrop, const std::string& title, ImFont* font,
                   float fontSize);

}  // namespace pounce::view
