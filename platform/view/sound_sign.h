#pragma once
// The window's own sign that its sound is off (--mute, or M): a small chip with a crossed-out
// speaker where the HUD layout's "sign:muted" slot puts it, top centre when the layout has none.
// It is drawn over everything and never takes the pointer.
#include <glm/vec2.hpp>

#include "view/hud_layout.h"

namespace pounce::view {

inline constexpr const char* kMutedSign = "sign:muted";

// Draws the sign on a screen of that size at that scale; returns where it went.
Rect drawMutedSign(const HudLayout& hud, glm::vec2 screen, float scale);

}  // namespace pounce::view
