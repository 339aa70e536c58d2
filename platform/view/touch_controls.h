#pragma once
// The on-screen controls of a phone, for playing by pointer alone: a stick in the lower left for
// the movement axes and buttons in the lower right for jumping, attacking, firing and running.
// Drawn with Dear ImGui inside its frame, each only where the game has a use for it.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <SDL2/SDL_events.h>
#include <glm/vec2.hpp>

#include "kits/virtual_input/virtual_input.h"
#include "view/input_bridge.h"
#include "view/ui_layout.h"
#include "view/ui_painter.h"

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

// Fingers on a touch screen (SDL's finger events), several at once, each following what it
// first touched: the stick steers while its finger is down, wherever the finger wanders; an
// on-screen button, or a button of the scene's own, is held while its finger stays on it and
// let go for good once the finger slides off; a finger lifted on a scene's button is a press of
// it (a tap); a finger put down on the world's right half turns the camera as it drags. A
// scene's FIRE, ATTACK, JUMP or RUN button, standing for the control of that name, holds the
// same as the control would.
class TouchFingers {
  public:
    // One finger event; `controls` are the on-screen controls drawn last, `layout` the scene's
    // widgets, `overUi` whether the point is over a panel or a widget.
    void handle(const SDL_Event& e, glm::vec2 screen,
                const std::vector<std::pair<std::string, Rect>>& controls, const UiLayout& layout,
                bool overUi);
    // Once a frame: what the fingers hold goes into `held` (over what the pointer holds), the
    // taps into `actions`, the camera's drag (pixels since the last frame, times `lookScale`)
    // into `held.look`.
    void apply(TouchState& held, const std::vector<std::pair<std::string, Rect>>& controls,
               std::vector<UiAction>& actions, float lookScale);
    // Every finger forgotten (the window lost its focus).
    void releaseAll();
    bool any() const { return !fingers_.empty(); }

  private:
    struct Finger {
        glm::vec2 at{0.0f};
        std::string control;  // "stick", "JUMP"...; "" for none
        Rect rect;            // of the button it went down on
        Handle<Component> widget;
        bool look = false;
        bool cancelled = false;
        bool lifted = false;  // up, kept for the frame that has not seen it yet
    };
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, Finger> fingers_;
    glm::vec2 look_{0.0f};
};

}  // namespace pounce::view
