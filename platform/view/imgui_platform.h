#pragma once
// The window's events for Dear ImGui: pointer position, buttons and wheel. The package's own SDL
// backend reads the pointer from the X server and only while the window has the keyboard focus,
// which a window under a virtual display without a window manager may never get, and it loses a
// press and release that arrive between two frames; events pushed by a test are both. This keeps
// the pointer from the events themselves and holds a press down for at least one frame.
#include <array>

#include <SDL2/SDL_events.h>
#include <glm/vec2.hpp>

namespace pounce::view {

class ImGuiPlatform {
  public:
    void handle(const SDL_Event& e);
    // Before ImGui::NewFrame: the display size in window pixels, the framebuffer's scale and the
    // frame's duration.
    void newFrame(glm::vec2 display, glm::vec2 framebufferScale, float dt);
    glm::vec2 pointer() const { return pointer_; }

  private:
    glm::vec2 pointer_{-1e9f};
    std::array<bool, 3> held_{};
    std::array<bool, 3> pressed_{};  // went down since the last frame
    float wheel_ = 0.0f;
};

}  // namespace pounce::view
