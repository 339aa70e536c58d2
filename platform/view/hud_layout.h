#pragma once
// The HUD as a phone game lays it out, read from content/recipes/hud.json: each slot names a
// widget of the scene (by its object path; a trailing "/*" stands for any child) or one of the
// window's own controls ("touch:stick", "touch:JUMP"...), a corner or edge it keeps to, its
// offset inward from there and its size, in pixels of a screen whose short side is 720. One
// layout for every screen size: a bigger screen scales it up, a portrait one keeps the same
// corners. Slotted widgets keep their handlers; only where and how they are drawn changes.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "view/ui_layout.h"

namespace pounce::view {

enum class HudAnchor { TopLeft, Top, TopRight, Left, Right, BottomLeft, Bottom, BottomRight };
// How a slotted widget is drawn: a text on a dark chip, a round thumb button, a bar with its
// caption beside it, an icon, a wide button.
enum class HudStyle { Chip, Round, Bar, Icon, Button };
const char* hudStyleName(HudStyle s);

struct HudSlot {
    std::string widget;  // an object path, "PATH/*" for its children, or "touch:NAME"
    HudAnchor anchor = HudAnchor::TopLeft;
    glm::vec2 at{0.0f};    // inward from the anchor
    glm::vec2 size{0.0f};  // at a short side of 720
    HudStyle style = HudStyle::Chip;
    std::string glyph;    // a picture drawn with it: coin, gun, claws, jump, reload, ...
    std::string caption;  // words said with it ("AMMO"), beside a bar or before a number
    // Said instead of the widget's own text, from the game's values ("{Level1.death_counter}")
    // or the "/"-separated parts of that text ("{2} / {1}"). A "view:NAME" slot has no widget of
    // its own: it shows its text while the widget named by `with` is on the HUD.
    std::string text;
    std::string with;

    bool matches(const std::string& path) const;
    // Its rectangle on a screen of that size, at that scale.
    Rect place(glm::vec2 screen, float scale) const;
};

struct HudLayout {
    std::vector<HudSlot> slots;
    // The slot for a widget path (or "touch:NAME"), or null.
    const HudSlot* find(const std::string& path) const;
};

// `pattern` with every "{Type.name}" replaced by what `value` says of it; nullopt when a name
// has no value, or a brace is left open or unmatched.
std::optional<std::string> formatHudText(
    const std::string& pattern,
    const std::function<std::optional<std::string>(const std::string&)>& value);

// Nullopt with `error` ("FILE: slots[3].anchor: ...") when the file is bad.
std::optional<HudLayout> parseHudLayout(const std::string& text, const std::string& file,
                                        std::string& error);
// Reads CONTENT/recipes/hud.json; an empty layout when there is none, nullopt when it is bad.
std::optional<HudLayout> loadHudLayout(const std::string& contentDir, std::string& error);

}  // namespace pounce::view
