/*
 * Gathers pointer, button and wheel state from SDL events and hands it to ImGui once per frame.
 * handle may run many times between frames; newFrame then copies the state into ImGuiIO and clears
 * the presses and wheel steps it delivered, while the pointer and held buttons carry over.
 */
#include "view/imgui_platform.h"

#include <imgui.h>

namespace pounce::view {

namespace {
// ImGui's order is left 0, right 1, middle 2; -1 marks a button that is not tracked.
int slotOf(Uint8 b) {
    return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : -1;
}
}  // namespace

void ImGuiPlatform::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEMOTION:
            pointer_ = glm::vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            pointer_ = glm::vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            const int slot = slotOf(e.button.button);
            if (slot < 0) break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            held_[static_cast<std::size_t>(slot)] = down;
            if (down) pressed_[static_cast<std::size_t>(slot)] = true;
            break;
        }
        case SDL_MOUSEWHEEL:
            wheel_ += static_cast<float>(e.wheel.y);
            break;
        case SDL_WINDOWEVENT:
            // Far below the -1e8 limit in newFrame, which then gives ImGui its own mark for "no
            // mouse".
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) pointer_ = glm::vec2(-1e9f);
            break;
        default:
            break;
    }
}

void ImGuiPlatform::newFrame(glm::vec2 display, glm::vec2 framebufferScale, float dt) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(display.x, display.y);
    io.DisplayFramebufferScale = ImVec2(framebufferScale.x, framebufferScale.y);
    io.DeltaTime = dt > 0.0f ? dt : 1.0f / 60.0f;
    io.MousePos = pointer_.x < -1e8f ? ImVec2(-FLT_MAX, -FLT_MAX) : ImVec2(pointer_.x, pointer_.y);
    for (std::size_t i = 0; i < held_.size(); ++i) {
        // After a press and release within one frame held_ is false but pressed_ true, so ImGui
        // sees the button down now and up next frame.
        io.MouseDown[i] = held_[i] || pressed_[i];
        pressed_[i] = false;
    }
    io.MouseWheel = wheel_;
    wheel_ = 0.0f;
}

}  // namespace pounce::view
