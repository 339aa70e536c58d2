#pragma once
// The on-screen controls of a phone, for playing by pointer alone: a stick in the lower left for
// the movement axes and buttons in the lower right for jumping, attacking, firing and running.
// Drawn with Dear ImGui inside its frame; shown only while the world is in play.
#include <glm/vec2.hpp>

#include "view/input_bridge.h"
#include "view/ui_layout.h"

namespace pounce::view {

class TouchControls {
  public:
    // Where the stick and the buttons go on a screen of that size.
    static Rect stickArea(glm::vec2 screen, float scale);
    static Rect buttonArea(glm::vec2 screen, float scale);

    // Draws them and reads what the pointer holds; `interactive` false only draws them.
    TouchState draw(glm::vec2 screen, float scale, bool interactive);
};

}  // namespace pounce::view
