#include "view/touch_controls.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

namespace pounce::view {

namespace {
constexpr float kStickSize = 200.0f;
constexpr float kButtonWidth = 104.0f;
constexpr float kButtonHeight = 56.0f;
constexpr float kButtonGap = 8.0f;  // around and between the buttons of the 2x2 block
constexpr float kEdge = 16.0f;
constexpr ImGuiWindowFlags kFlags =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
    ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
    ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoBackground;
}  // namespace

Rect TouchControls::stickArea(glm::vec2 screen, float s) {
    return {kEdge * s, screen.y - (kEdge + kStickSize) * s, kStickSize * s, kStickSize * s};
}

Rect TouchControls::buttonArea(glm::vec2 screen, float s) {
    const float w = (2 * kButtonWidth + 3 * kButtonGap) * s,
                h = (2 * kButtonHeight + 3 * kButtonGap) * s;
    return {screen.x - kEdge * s - w, screen.y - kEdge * s - h, w, h};
}

TouchState TouchControls::draw(glm::vec2 screen, float s, bool interactive) {
    TouchState out;
    const Rect stick = stickArea(screen, s);
    ImGui::SetNextWindowPos(ImVec2(stick.x, stick.y));
    ImGui::SetNextWindowSize(ImVec2(stick.w, stick.h));
    ImGui::Begin("##stick", nullptr, kFlags);
    ImGui::SetCursorScreenPos(ImVec2(stick.x, stick.y));
    ImGui::InvisibleButton("stick", ImVec2(stick.w, stick.h));
    const bool held = interactive && ImGui::IsItemActive();
    const glm::vec2 c = stick.center();
    const float radius = stick.w * 0.5f;
    glm::vec2 knob = c;
    if (held) {
        const ImVec2 m = ImGui::GetIO().MousePos;
        glm::vec2 d = glm::vec2(m.x, m.y) - c;
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        const float reach = radius * 0.75f;
        if (len > reach) d *= reach / len;
        knob = c + d;
        out.stickActive = true;
        out.stick = glm::vec2(d.x / reach, -d.y / reach);
    }
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddCircleFilled(ImVec2(c.x, c.y), radius, IM_COL32(20, 24, 32, 70), 48);
    dl->AddCircle(ImVec2(c.x, c.y), radius, IM_COL32(255, 255, 255, 120), 48, 2.0f * s);
    dl->AddCircleFilled(ImVec2(knob.x, knob.y), radius * 0.32f,
                        held ? IM_COL32(255, 255, 255, 200) : IM_COL32(255, 255, 255, 120), 32);
    ImGui::End();

    const Rect buttons = buttonArea(screen, s);
    ImGui::SetNextWindowPos(ImVec2(buttons.x, buttons.y));
    ImGui::SetNextWindowSize(ImVec2(buttons.w, buttons.h));
    ImGui::Begin("##buttons", nullptr, kFlags);
    const ImVec2 size(kButtonWidth * s, kButtonHeight * s);
    const auto hold = [&](const char* label, float col, float row) {
        ImGui::SetCursorScreenPos(
            ImVec2(buttons.x + (kButtonGap + col * (kButtonWidth + kButtonGap)) * s,
                   buttons.y + (kButtonGap + row * (kButtonHeight + kButtonGap)) * s));
        ImGui::Button(label, size);
        return interactive && ImGui::IsItemActive();
    };
    out.jump = hold("JUMP", 0, 0);
    out.run = hold("RUN", 1, 0);
    out.fire = hold("FIRE", 0, 1);
    out.attack = hold("ATTACK", 1, 1);
    ImGui::End();
    return out;
}

}  // namespace pounce::view
