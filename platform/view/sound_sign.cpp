/*
 * Draws the muted chip into ImGui's foreground list, so it has to be called within an ImGui frame.
 * The slot comes from the HUD layout or, failing that, from a built-in one; the speaker and the
 * caption are then sized from the height of the placed rectangle.
 */
#include "view/sound_sign.h"

#include <algorithm>
#include <string>

#include <imgui.h>

namespace pounce::view {

namespace {

HudSlot fallbackSlot() {
    HudSlot s;
    s.widget = kMutedSign;
    s.anchor = HudAnchor::Top;
    s.at = {0.0f, 16.0f};
    s.size = {150.0f, 40.0f};
    s.caption = "MUTED";
    return s;
}

// A speaker facing right with a cross where its sound would be, in a square of side `size`.
void crossedSpeaker(ImDrawList* dl, ImVec2 c, float size, ImU32 ink) {
    // Takes shares of size around the centre c to screen points; y grows downwards.
    const auto at = [&](float x, float y) { return ImVec2(c.x + x * size, c.y + y * size); };
    dl->AddRectFilled(at(-0.45f, -0.14f), at(-0.25f, 0.14f), ink);
    // The horn is a four-sided shape cut into two triangles along one diagonal.
    dl->AddTriangleFilled(at(-0.25f, -0.14f), at(0.02f, -0.4f), at(0.02f, 0.4f), ink);
    dl->AddTriangleFilled(at(-0.25f, -0.14f), at(0.02f, 0.4f), at(-0.25f, 0.14f), ink);
    const float line = std::max(1.5f, size * 0.1f);
    dl->AddLine(at(0.14f, -0.22f), at(0.5f, 0.22f), ink, line);
    dl->AddLine(at(0.14f, 0.22f), at(0.5f, -0.22f), ink, line);
}

}  // namespace

Rect drawMutedSign(const HudLayout& hud, glm::vec2 screen, float scale) {
    static const HudSlot fallback = fallbackSlot();
    const HudSlot* slot = hud.find(kMutedSign);
    if (!slot) slot = &fallback;
    const Rect r = slot->place(screen, scale);
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    const ImU32 ink = IM_COL32(255, 255, 255, 240);
    dl->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), IM_COL32(18, 22, 32, 200),
                      r.h * 0.3f);
    const float pad = r.h * 0.2f;
    crossedSpeaker(dl, ImVec2(r.x + pad + r.h * 0.35f, r.y + r.h * 0.5f), r.h * 0.7f, ink);
    const std::string text = slot->caption.empty() ? "MUTED" : slot->caption;
    ImFont* font = ImGui::GetFont();
    // For a chip 150 wide and 40 high at x = 0, pad is 8, the speaker ends at 36, the text starts
    // at 40 and has 102 of room.
    const float x = r.x + pad + r.h * 0.8f, room = r.x + r.w - pad - x;
    float px = std::min(r.h * 0.55f, ImGui::GetFontSize() * 1.2f);
    ImVec2 t = font->CalcTextSizeA(px, 1e9f, 0.0f, text.c_str());
    // Text width goes with font size, so a caption 136 wide in 102 of room is drawn at three
    // quarters of px. It is measured again because the centring below needs the new size.
    if (t.x > room && t.x > 0) {
        px *= room / t.x;
        t = font->CalcTextSizeA(px, 1e9f, 0.0f, text.c_str());
    }
    dl->AddText(font, px, ImVec2(x + (room - t.x) * 0.5f, r.y + (r.h - t.y) * 0.5f), ink,
                text.c_str());
    return r;
}

}  // namespace pounce::view
