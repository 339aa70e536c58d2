#pragma once
// Draws a laid-out UI with Dear ImGui, inside its frame, and collects what the person did with
// it. The actions run after the frame is built, the way a script's commands run between frames:
// a button through the same press a script's `click` uses, a toggle and a slider as a user
// changes them (their listeners run), a drag area through its drag handlers.
#include <vector>

#include "engine/lifetime.h"
#include "view/ui_layout.h"
#include "view/world_scene.h"

namespace pounce::view {

struct UiAction {
    enum class Kind { Press, Toggle, Slide, BeginDrag, Drag, EndDrag } kind = Kind::Press;
    Handle<Component> component;
    bool on = false;
    float value = 0.0f;
    glm::vec3 by{0.0f};  // a drag's move, in the scene's units
};

class UiPainter {
  public:
    // The panels and their widgets; `interactive` false draws them the same but takes no input
    // (a person watching the autoplay driver, a picture taken between frames).
    void draw(const UiLayout& layout, bool interactive, std::vector<UiAction>& actions);
    // Bars and texts of world objects, over the world where the camera sees them.
    void drawWorldLabels(const WorldFrame& world, glm::vec2 screen, float scale);
};

// Runs the actions; widgets removed in the meantime are skipped.
void applyUiActions(std::vector<UiAction>& actions);

}  // namespace pounce::view
