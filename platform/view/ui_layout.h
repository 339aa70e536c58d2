#pragma once
// Where the window puts the scene's widgets. Scenes give widgets no rectangles, so the layout
// comes from the hierarchy: next to groups, the widgets directly under a screen root (a root with
// no collider or renderer in it) are loose and share a strip along the top (where they do not fit
// in one row its buttons narrow toward their labels, then it wraps, rather than run off the
// screen); every group under such a root with widgets below it is a panel, its widgets stacked in
// hierarchy order; a root of nothing but widgets is one panel of them. A button, toggle or slider
// is one widget labelled by the texts under it; a drag area is one widget showing what is under
// it where the scene places it (positions in pixels at 1280x720, y up). The panels a scene shows
// from its start sit side by side, centred on the screen, or along its bottom edge when the world
// is on screen so that the middle shows the game; a panel that comes up later is a dialog,
// centred over them. Only reads the scene; sizes come from a measuring function, so it runs
// without a display.
#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/lifetime.h"

namespace pounce {
class Component;
class GameObject;
class Scene;
}  // namespace pounce

namespace pounce::view {

struct HudSlot;
struct HudLayout;

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(glm::vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    glm::vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

enum class WidgetKind { Text, Image, Button, Toggle, Slider, Drag };
const char* widgetKindName(WidgetKind k);

// An image or text inside a drag area, where the scene places it: its offset from the area's
// middle (x right, y down, in pixels) follows the objects' positions, so it moves with a drag.
struct UiPiece {
    glm::vec2 offset{0.0f};
    glm::vec2 size{0.0f};
    glm::vec4 color{1.0f};
    std::string label;    // a text piece; empty for an image
    std::string picture;  // an image's sprite, drawn as the icon of that name where there is one
};

struct UiWidget {
    WidgetKind kind = WidgetKind::Text;
    Handle<Component> component;  // the Text, Image, Button, Toggle or Slider
    std::string path;             // its object's path
    std::string label;            // text to show
    glm::vec4 color{1.0f};        // image colour (sprite colour included)
    float fill = 1.0f;            // image fill
    bool icon = false;            // an image with a sprite: a square, not a bar
    std::string picture;          // that sprite's name: the icon drawn where there is one
    // A picture drawn before a text's or a button's label, saying what its number counts
    // ("coin": a coin amount); empty for none.
    std::string glyph;
    bool interactable = true;  // button
    bool isOn = false;         // toggle
    float value = 0, minValue = 0, maxValue = 1;
    bool wholeNumbers = false;      // slider
    std::vector<UiPiece> pieces;    // drag area
    const HudSlot* slot = nullptr;  // where the HUD puts it, and how it is drawn; null: a panel
    Rect rect;
    // A bar in a panel with a caption: the caption is written at `caption`, left of the bar at
    // `bar`, so that no fill ever covers it. Both empty for every other widget.
    Rect caption, bar;
};

struct UiPanel {
    std::string path;     // the panel's object, or "" for the strip
    bool strip = false;   // the strip of loose widgets along the top
    bool dialog = false;  // came up after the scene started
    bool hud = false;     // the HUD's slotted widgets, each where its slot puts it; no rect
    Rect rect;
    std::vector<UiWidget> widgets;
};

struct UiLayout {
    std::vector<UiPanel> panels;
    float scale = 1.0f;
    // The widget drawn for that object path, or null.
    const UiWidget* find(const std::string& path) const;
    // Whether that object is drawn, as a widget or as a panel.
    bool drawn(const std::string& path) const;
    std::size_t widgetCount() const;
};

struct UiMetrics {
    std::function<glm::vec2(const std::string&)> textSize;  // in pixels, at `scale`
    float scale = 1.0f;                                     // pixels per unit at 1280x720
};

struct UiPlacement {
    // The world is on screen: the scene's standing panels go along the bottom edge.
    bool worldShown = false;
    // Panels the scene showed from its start; any other is a dialog that came up since, and
    // dialogs sit in the middle of the screen, over everything else. Empty: all are standing.
    std::function<bool(const std::string& panelPath)> standing;
    // Widgets that a HUD slot names go where it says, out of their panels.
    const HudLayout* hud = nullptr;
};

void layoutUi(const Scene& scene, glm::vec2 screen, const UiMetrics& metrics,
              const UiPlacement& placement, UiLayout& out);

}  // namespace pounce::view
