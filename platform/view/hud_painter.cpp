/*
 * Draws the slotted widgets of the HUD with ImGui and reports presses on them. drawHud gives each
 * such widget a bare window exactly over its rectangle, paints it by the slot's style into that
 * window's draw list, and lays an invisible button over those that can be pressed; presses are
 * appended to the caller's actions. Symbols go through drawGlyph, which prefers a loaded picture
 * from drawPicture and otherwise draws simple shapes. Colours pass through alpha() so that a faded
 * HUD fades its hand-drawn parts too.
 */
#include "view/hud_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "view/hud_layout.h"
#include "view/pictures.h"

namespace pounce::view {

namespace {

// The windows are mere canvases: each style paints its own background, and pressing one must not
// move it, focus it or change the order.
constexpr ImGuiWindowFlags kFlags =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
    ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
    ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoBackground |
    ImGuiWindowFlags_NoScrollWithMouse;

constexpr float kPi = 3.14159265f;
const ImU32 kChip = IM_COL32(18, 22, 32, 170);
const ImU32 kWhite = IM_COL32(255, 255, 255, 240);

// ImGui does not apply the style's alpha to colours given straight to a draw list, so it is
// multiplied in here: at 0.45 an alpha of 200 becomes 90.
ImU32 alpha(ImU32 c) {
    ImVec4 v = ImGui::ColorConvertU32ToFloat4(c);
    v.w *= ImGui::GetStyle().Alpha;
    return ImGui::ColorConvertFloat4ToU32(v);
}

// Text fitted into a height, at `at` (its left, centred on the height).
void fittedText(ImDrawList* dl, const std::string& text, ImVec2 at, float height, ImU32 colour,
                float maxWidth) {
    ImFont* font = ImGui::GetFont();
    // The size follows the height but is capped near the normal font size, so a tall slot does not
    // get huge letters. The same rule stands in textWidth and must stay equal to it.
    const float wanted = std::min(height * 0.62f, ImGui::GetFontSize() * 1.2f);
    ImVec2 t = font->CalcTextSizeA(wanted, 1e9f, 0.0f, text.c_str());
    float px = wanted;
    // Shrinks in proportion to the excess: text 200 wide at size 20 with 150 to fit in is drawn at
    // size 15. It is measured again because the vertical centring needs the new height.
    if (t.x > maxWidth && t.x > 0) {
        px = wanted * maxWidth / t.x;
        t = font->CalcTextSizeA(px, 1e9f, 0.0f, text.c_str());
    }
    dl->AddText(font, px, ImVec2(at.x, at.y + (height - t.y) * 0.5f), colour, text.c_str());
}

// The width before any shrinking. Callers that centre text take the smaller of this and the width
// they pass to fittedText, which gives the width really drawn.
float textWidth(const std::string& text, float height) {
    ImFont* font = ImGui::GetFont();
    const float px = std::min(height * 0.62f, ImGui::GetFontSize() * 1.2f);
    return font->CalcTextSizeA(px, 1e9f, 0.0f, text.c_str()).x;
}

}  // namespace

// Returns false without drawing when no pictures are active or none has this name, so the caller
// can fall back to something else.
bool drawPicture(ImDrawList* dl, const std::string& name, ImVec2 c, float size, ImU32 tint) {
    Pictures* pictures = activePictures();
    const Picture* p = pictures ? pictures->icon(name) : nullptr;
    if (!p) return false;
    const float h = size * 0.5f;
    // A dark picture would be lost on the dark chips, so a light disc goes behind it, and must be
    // added first.
    if (p->dark) dl->AddCircleFilled(c, h * 1.02f, alpha(IM_COL32(236, 238, 242, 230)), 32);
    // Fits the longer side into 90 percent of the size and keeps the proportions: a 200 by 100
    // picture at size 100 is drawn 90 by 45.
    const float k = 0.9f * h / static_cast<float>(std::max(p->width, p->height));
    const ImVec2 half(k * static_cast<float>(p->width), k * static_cast<float>(p->height));
    dl->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(p->texture)),
                 ImVec2(c.x - half.x, c.y - half.y), ImVec2(c.x + half.x, c.y + half.y),
                 ImVec2(0, 0), ImVec2(1, 1), tint);
    return true;
}

// True when something was drawn. A loaded picture wins over the shapes below even for the names
// they know, and a name found in neither place gives false with nothing added.
bool drawGlyph(ImDrawList* dl, const std::string& g, ImVec2 c, float size, ImU32 col) {
    if (drawPicture(dl, g, c, size, col)) return true;
    const float h = size * 0.5f, t = std::max(1.5f, size * 0.09f);
    // Maps glyph coordinates from -1 to 1 onto the square around c. Screen y grows downwards, so a
    // negative y is the upper half.
    auto P = [&](float x, float y) { return ImVec2(c.x + x * h, c.y + y * h); };
    if (g == "coin") {
        dl->AddCircleFilled(c, h * 0.9f, IM_COL32(246, 196, 40, 255), 24);
        dl->AddCircle(c, h * 0.62f, IM_COL32(200, 140, 20, 255), 24, t * 0.8f);
        dl->AddRectFilled(P(-0.12f, -0.38f), P(0.12f, 0.38f), IM_COL32(200, 140, 20, 255));
    } else if (g == "gun") {
        dl->AddRectFilled(P(-0.8f, -0.35f), P(0.8f, 0.0f), col, t * 0.5f);
        dl->AddRectFilled(P(-0.7f, -0.05f), P(-0.25f, 0.7f), col, t * 0.5f);
        dl->AddRectFilled(P(0.55f, -0.5f), P(0.7f, -0.35f), col);
    } else if (g == "claws") {
        for (int i = -1; i <= 1; ++i)
            dl->AddLine(P(-0.45f + 0.4f * static_cast<float>(i), -0.7f),
                        P(0.05f + 0.4f * static_cast<float>(i), 0.7f), col, t * 1.3f);
    } else if (g == "jump") {
        dl->AddTriangleFilled(P(0, -0.8f), P(-0.7f, 0.0f), P(0.7f, 0.0f), col);
        dl->AddRectFilled(P(-0.25f, 0.0f), P(0.25f, 0.7f), col);
    } else if (g == "run") {
        for (float x : {-0.5f, 0.15f}) {
            dl->AddTriangleFilled(P(x, -0.6f), P(x + 0.5f, 0.0f), P(x, 0.6f), col);
        }
    } else if (g == "reload") {
        // The arc runs clockwise on screen from just above the right side round to the top,
        // leaving the upper right open; the arrow head sits at its end.
        dl->PathArcTo(c, h * 0.6f, -kPi * 0.1f, kPi * 1.5f, 20);
        dl->PathStroke(col, 0, t * 1.2f);
        dl->AddTriangleFilled(P(0.3f, -0.95f), P(0.3f, -0.25f), P(-0.15f, -0.6f), col);
    } else if (g == "switch") {
        dl->AddLine(P(-0.7f, -0.35f), P(0.5f, -0.35f), col, t * 1.2f);
        dl->AddTriangleFilled(P(0.8f, -0.35f), P(0.4f, -0.65f), P(0.4f, -0.05f), col);
        dl->AddLine(P(0.7f, 0.35f), P(-0.5f, 0.35f), col, t * 1.2f);
        dl->AddTriangleFilled(P(-0.8f, 0.35f), P(-0.4f, 0.05f), P(-0.4f, 0.65f), col);
    } else if (g == "pause") {
        dl->AddRectFilled(P(-0.45f, -0.6f), P(-0.12f, 0.6f), col, t * 0.3f);
        dl->AddRectFilled(P(0.12f, -0.6f), P(0.45f, 0.6f), col, t * 0.3f);
    } else if (g == "auto") {
        dl->AddCircle(c, h * 0.7f, col, 24, t);
        dl->AddLine(c, P(0, -0.5f), col, t);
        dl->AddLine(c, P(0.35f, 0.2f), col, t);
    } else if (g == "grenade") {
        dl->AddCircleFilled(P(0, 0.15f), h * 0.6f, col, 20);
        dl->AddRectFilled(P(-0.2f, -0.75f), P(0.2f, -0.4f), col);
    } else if (g == "skull") {
        dl->AddCircleFilled(P(0, -0.15f), h * 0.72f, col, 20);
        dl->AddRectFilled(P(-0.4f, 0.2f), P(0.4f, 0.75f), col, t * 0.5f);
        for (float x : {-0.3f, 0.3f})
            dl->AddCircleFilled(P(x, -0.15f), h * 0.2f, IM_COL32(30, 30, 36, 255), 12);
        for (float x : {-0.18f, 0.0f, 0.18f})
            dl->AddLine(P(x, 0.45f), P(x, 0.75f), IM_COL32(30, 30, 36, 255), t * 0.6f);
    } else if (g == "pickup") {
        dl->AddCircle(c, h * 0.75f, col, 24, t);
        dl->AddTriangleFilled(P(0, 0.5f), P(-0.4f, -0.05f), P(0.4f, -0.05f), col);
        dl->AddRectFilled(P(-0.15f, -0.5f), P(0.15f, -0.05f), col);
    } else {
        return false;
    }
    return true;
}

void drawRoundButton(ImDrawList* dl, const Rect& r, const std::string& glyph,
                     const std::string& label, bool held, bool enabled) {
    const ImVec2 c(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
    // Half the shorter side, so the circle stays inside a rectangle that is not square.
    const float radius = std::min(r.w, r.h) * 0.5f;
    const ImU32 fill = held ? IM_COL32(255, 150, 40, 220) : IM_COL32(18, 22, 32, 150);
    dl->AddCircleFilled(c, radius, alpha(fill), 40);
    dl->AddCircle(c, radius - 1.0f,
                  alpha(enabled ? IM_COL32(255, 255, 255, 200) : IM_COL32(150, 150, 150, 150)), 40,
                  std::max(2.0f, radius * 0.06f));
    const ImU32 ink = alpha(enabled ? kWhite : IM_COL32(170, 170, 170, 200));
    // Big buttons say what they are under their picture; small ones show the picture alone.
    const bool words = !label.empty() && (glyph.empty() || radius > 40.0f);
    // With words below, the picture shrinks and moves up to make room: at radius 50 it is 40
    // across instead of 50 and sits 9 higher.
    const float glyphSize = radius * (words ? 0.8f : 1.0f);
    const ImVec2 gc(c.x, words && !glyph.empty() ? c.y - radius * 0.18f : c.y);
    // With no glyph, or one that cannot be drawn, the label takes the middle of the button at any
    // radius, so a small button is not left blank.
    if (glyph.empty() || !drawGlyph(dl, glyph, gc, glyphSize, ink)) {
        const float w = textWidth(label, radius * 0.7f);
        fittedText(dl, label, ImVec2(c.x - std::min(w, radius * 1.5f) * 0.5f, c.y - radius * 0.35f),
                   radius * 0.7f, ink, radius * 1.5f);
        return;
    }
    if (words) {
        const float lh = radius * 0.42f;
        const float w = std::min(textWidth(label, lh), radius * 1.3f);
        fittedText(dl, label, ImVec2(c.x - w * 0.5f, c.y + radius * 0.3f), lh, ink, radius * 1.3f);
    }
}

// The widgets' rectangles are already in screen pixels; scale is used here for padding only. With
// interactive false everything is still drawn, but no press is reported.
void drawHud(const UiPanel& hud, float scale, bool interactive, bool faded,
             std::vector<UiAction>& actions) {
    if (faded) ImGui::PushStyleVar(ImGuiStyleVar_Alpha, 0.45f);
    // The weapon in hand is the one whose HUD icon the game shows; the fire button wears it.
    std::string held;
    // What follows this prefix names the picture: "Canvas/HUD/Icons/Rifle" gives "Rifle". If
    // several such widgets are in the panel, the last one counts.
    constexpr std::string_view kWeaponIcons = "Canvas/HUD/Icons/";
    for (const UiWidget& w : hud.widgets)
        if (w.path.starts_with(kWeaponIcons)) held = w.path.substr(kWeaponIcons.size());
    Pictures* pictures = activePictures();
    // Checked once before the loop, so that a weapon without a picture leaves the slot's own gun
    // glyph in use.
    const bool heldPicture = !held.empty() && pictures && pictures->icon(held);
    for (const UiWidget& w : hud.widgets) {
        if (!w.slot) continue;
        const Rect& r = w.rect;
        ImGui::SetNextWindowPos(ImVec2(r.x, r.y));
        ImGui::SetNextWindowSize(ImVec2(r.w, r.h));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
        // Without this ImGui's minimum window size would stretch the window of a small slot beyond
        // its rectangle, and with it the area that takes the mouse.
        ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1, 1));
        // The path makes the window's identity, which also keeps the "##press" buttons of
        // different widgets apart, since ImGui derives an item's identity from its window.
        const std::string id = "##hud:" + w.path;
        ImGui::Begin(id.c_str(), nullptr, kFlags);
        ImDrawList* dl = ImGui::GetWindowDrawList();
        const ImVec2 a(r.x, r.y), b(r.x + r.w, r.y + r.h);
        const float pad = 8.0f * scale;
        const HudSlot& slot = *w.slot;
        // The last part of the path. Without a slash rfind gives npos, which plus one wraps to 0,
        // so the whole path is used.
        const std::string object = w.path.substr(w.path.rfind('/') + 1);
        switch (slot.style) {
            case HudStyle::Round: {
                // Only a slot whose glyph is "gun" takes on the held weapon's picture; other round
                // buttons keep theirs.
                const std::string glyph = slot.glyph == "gun" && heldPicture ? held : slot.glyph;
                ImGui::SetCursorScreenPos(a);
                // True in the frame the press is released over the button. IsItemActive below
                // refers to the last item submitted, so no other item may come between the two.
                // ImGui wants a size other than zero, which parsed slots have.
                const bool pressed = ImGui::InvisibleButton("##press", ImVec2(r.w, r.h));
                if (w.kind == WidgetKind::Button) {
                    drawRoundButton(dl, r, glyph, w.label, interactive && ImGui::IsItemActive(),
                                    w.interactable);
                    if (pressed && interactive && w.interactable)
                        actions.push_back({UiAction::Kind::Press, w.component, false, 0.0f});
                } else {
                    // Anything that is not a button looks enabled, never looks held and reports
                    // nothing.
                    drawRoundButton(dl, r, glyph, w.label, false, true);
                }
                break;
            }
            case HudStyle::Bar: {
                // The caption on its own chip, the bar beside it: nothing is written on the fill.
                const std::string caption = slot.caption.empty() ? w.label : slot.caption;
                // The caption gets what it needs but at most 45 percent of the width: in a slot
                // 200 wide with padding 8, a caption of 40 takes 56 and a long one is held to 90,
                // where fittedText shrinks it.
                const float capW = std::min(r.w * 0.45f, textWidth(caption, r.h) + 2 * pad);
                dl->AddRectFilled(a, b, alpha(kChip), r.h * 0.3f);
                fittedText(dl, caption, ImVec2(a.x + pad, a.y), r.h, alpha(kWhite), capW - pad);
                const ImVec2 ba(a.x + capW, a.y + r.h * 0.22f),
                    bb(b.x - pad * 0.6f, b.y - r.h * 0.22f);
                dl->AddRectFilled(ba, bb, alpha(IM_COL32(0, 0, 0, 200)), 3.0f);
                const float fill = std::clamp(w.fill, 0.0f, 1.0f);
                // Pure white stands for no colour of its own. Then a fill of 0.25 gives red 1 and
                // green 0.425, and 0.75 gives red 0.5 and green 0.85.
                glm::vec4 c = w.color;
                // Red to green as it fills, unless the scene gave it a colour of its own.
                if (c.r > 0.99f && c.g > 0.99f && c.b > 0.99f)
                    c = glm::vec4(std::min(1.0f, 2.0f * (1.0f - fill)),
                                  std::min(1.0f, 2.0f * fill) * 0.85f, 0.15f, 1.0f);
                if (fill > 0)
                    dl->AddRectFilled(
                        ba, ImVec2(ba.x + (bb.x - ba.x) * fill, bb.y),
                        alpha(ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, 1))), 3.0f);
                dl->AddRect(ba, bb, alpha(IM_COL32(255, 255, 255, 150)), 3.0f, 0, 1.5f);
                break;
            }
            case HudStyle::Icon: {
                // Tries three things in turn: a picture named after the widget's object, the
                // slot's glyph, then a plain square in the widget's colour, so the chip is not
                // left empty.
                dl->AddRectFilled(a, b, alpha(kChip), r.h * 0.25f);
                const ImVec2 c(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
                // A weapon's icon shows that weapon's picture.
                if (!drawPicture(dl, object, c, r.h * 0.9f, alpha(kWhite)) &&
                    (slot.glyph.empty() ||
                     !drawGlyph(dl, slot.glyph, c, r.h * 0.7f, alpha(kWhite))))
                    dl->AddRectFilled(ImVec2(c.x - r.h * 0.25f, c.y - r.h * 0.25f),
                                      ImVec2(c.x + r.h * 0.25f, c.y + r.h * 0.25f),
                                      alpha(ImGui::ColorConvertFloat4ToU32(
                                          ImVec4(w.color.r, w.color.g, w.color.b, 1))),
                                      3.0f);
                break;
            }
            case HudStyle::Button: {
                ImGui::SetCursorScreenPos(a);
                const bool pressed = ImGui::InvisibleButton("##press", ImVec2(r.w, r.h));
                const bool held = interactive && ImGui::IsItemActive();
                // Being disabled is tested first, so a greyed button does not light up while it is
                // held.
                const ImU32 fill = !w.interactable ? IM_COL32(120, 110, 100, 220)
                                   : held          ? IM_COL32(204, 112, 26, 255)
                                                   : IM_COL32(237, 140, 41, 255);
                dl->AddRectFilled(a, b, alpha(fill), r.h * 0.25f);
                const float tw = std::min(textWidth(w.label, r.h), r.w - 2 * pad);
                fittedText(dl, w.label, ImVec2(a.x + (r.w - tw) * 0.5f, a.y), r.h, alpha(kWhite),
                           r.w - 2 * pad);
                // A widget of another kind may be given this style; it looks the same but sends no
                // press.
                if (pressed && interactive && w.interactable && w.kind == WidgetKind::Button)
                    actions.push_back({UiAction::Kind::Press, w.component, false, 0.0f});
                break;
            }
            case HudStyle::Chip: {
                // This break leaves the switch only, so the window is still ended and its style
                // variables are still popped.
                if (w.label.empty() && slot.caption.empty()) break;  // an empty message
                dl->AddRectFilled(a, b, alpha(kChip), r.h * 0.3f);
                // The left edge of what is still free; a glyph that was really drawn pushes it
                // right, an unknown one takes no space.
                float x = a.x + pad;
                if (!slot.glyph.empty() &&
                    drawGlyph(dl, slot.glyph, ImVec2(x + r.h * 0.35f, a.y + r.h * 0.5f),
                              r.h * 0.62f, alpha(kWhite)))
                    x += r.h * 0.7f + pad * 0.5f;
                const std::string text =
                    slot.caption.empty() ? w.label : slot.caption + "  " + w.label;
                // Width between x and the right padding. Longer text is shrunk to it, and tw is
                // then equal to it, so the centred start falls back to x.
                const float room = b.x - pad - x;
                const float tw = std::min(textWidth(text, r.h), room);
                // Centred in what is left, or from the left when it is a number after a glyph.
                const float start = slot.glyph.empty() ? x + (room - tw) * 0.5f : x;
                fittedText(dl, text, ImVec2(start, a.y), r.h, alpha(kWhite), room);
                if (w.kind == WidgetKind::Button) {
                    // The button draws nothing, so it can be added after the chip and its text
                    // without covering them.
                    ImGui::SetCursorScreenPos(a);
                    if (ImGui::InvisibleButton("##press", ImVec2(r.w, r.h)) && interactive &&
                        w.interactable)
                        actions.push_back({UiAction::Kind::Press, w.component, false, 0.0f});
                }
                break;
            }
        }
        // ImGui wants End for every Begin, whatever Begin returned. The three pops match the three
        // pushes made for this widget; a new push must change the count.
        ImGui::End();
        ImGui::PopStyleVar(3);
    }
    // Undoes the fade so that it does not spread to windows drawn afterwards.
    if (faded) ImGui::PopStyleVar();
}

}  // namespace pounce::view
