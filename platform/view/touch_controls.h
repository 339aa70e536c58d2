#pragma once
// The on-screen controls of a phone, for playing by pointer alone: a stick in the lower left for
// the movement axes and buttons in the lower right for jumping, attacking, firing and running.
// Drawn with Dear ImGui inside its frame, each only where the game has a use for it.
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "kits/virtual_input/virtual_input.h"
#include "view/input_bridge.h"
#include "view/ui_layout.h"

namespace pounce::view {

struct HudLayout;

// Which of the controls to draw.
struct TouchSet {
    bool stick = false;
    bool jump = false;
    bool run = false;
    bool fire = false;
    bool attack = false;
    bool any() const { return stick || jump || run || fire || attack; }
};

// The controls the game has a use for, from what it read of the virtual input layer: the stick
// where something reads "Horizontal" or "Vertical", JUMP for "Jump", RUN for the left Shift key,
// FIRE for "Fire1", ATTACK for mouse button 1. A button of the scene's own with the same label
// stands for one of them, which is then left out.
TouchSet touchControlsFor(const VirtualInputSystem::Reads& reads, const UiLayout& layout);

class TouchControls {
  public:
    // Where the stick goes on a screen of that size.
    static Rect stickArea(glm::vec2 screen, float scale);

    // Draws those of `shown` and reads what the pointer holds; `interactive` false only draws
    // them. The buttons close up in the lower right corner, in the order JUMP, RUN, FIRE, ATTACK.
    // A HUD layout with slots "touch:stick", "touch:JUMP"... puts those where it says, the
    // buttons round.
    TouchState draw(glm::vec2 screen, float scale, const TouchSet& shown, bool interactive,
                    const HudLayout* hud = nullptr);
    // Nothing is drawn until the next `draw`.
    void hide() {
        drawn_.clear();
        blocks_.clear();
    }

    // Whether the pointer at `p` is over a control drawn last.
    bool covers(glm::vec2 p) const;
    // The controls drawn last, by name ("stick", "JUMP"...), with their rectangles.
    const std::vector<std::pair<std::string, Rect>>& drawn() const { return drawn_; }

  private:
    std::vector<std::pair<std::string, Rect>> drawn_;
    std::vector<Rect> blocks_;  // the stick's square and the buttons' block, gaps included
};

}  // namespace pounce::view
