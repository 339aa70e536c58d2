/*
 * Shows a laid-out UI through Dear ImGui and gathers the person's input as actions, without
 * touching any component while it draws. UiPainter::draw walks the panels in layout order, hands
 * HUD panels to drawHud and gives the others an ImGui window each, filled with ImGui items and
 * draw-list shapes. The caller's action vector is the link to applyUiActions, which runs the
 * entries in order and then empties it. Drawing has to happen inside an open ImGui frame, and
 * pushed styles, IDs and clip rectangles must be popped on each path.
 */
#include "view/ui_painter.h"

#include <algorithm>
#include <string>

#include <imgui.h>

#include "engine/ui.h"
#include "view/hud_painter.h"
#include "view/pictures.h"

namespace pounce::view {

namespace {

// The layout decides place and size anew for each draw, so ImGui may neither move, resize nor
// remember these windows.
constexpr ImGuiWindowFlags kPanelFlags =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
    ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
    ImGuiWindowFlags_NoScrollWithMouse;

// In the style's alpha, so that draw-list shapes fade with the rest of their panel.
ImU32 toColor(glm::vec4 c) {
    // A 0.35 shade in a panel faded to 0.45 comes out at about 0.16.
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a * ImGui::GetStyle().Alpha));
}

// Pieces are placed by their offset from the area's middle, and each becomes a picture, a colour
// tile or a text.
void drawDrag(const UiWidget& w) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 a(w.rect.x, w.rect.y), b(w.rect.x + w.rect.w, w.rect.y + w.rect.h);
    dl->AddRectFilled(a, b, toColor({0, 0, 0, 0.35f}), 6.0f);
    // Pieces may reach past the area's edge; the clip cuts them there and has to be popped before
    // the window's next widget.
    dl->PushClipRect(a, b, true);
    const glm::vec2 c = w.rect.center();
    for (const UiPiece& p : w.pieces) {
        // The tile and the text are placed by their top left corner, the picture by its middle.
        // With the area's middle at x 300, an offset of 50 and a width of 40, the corner is at 330
        // and the middle at 350.
        const glm::vec2 at = c + p.offset - p.size * 0.5f;
        const glm::vec2 mid = c + p.offset;
        // A kitten's face where the generator made one; its colour tile otherwise.
        if (p.label.empty() && !p.picture.empty() &&
            drawPicture(dl, p.picture, ImVec2(mid.x, mid.y), std::min(p.size.x, p.size.y),
                        toColor({1, 1, 1, 1})))
            continue;
        if (p.label.empty())
            dl->AddRectFilled(ImVec2(at.x, at.y), ImVec2(at.x + p.size.x, at.y + p.size.y),
                              toColor(p.color), p.size.y * 0.2f);
        else
            dl->AddText(ImVec2(at.x, at.y), toColor({1, 1, 1, 1}), p.label.c_str());
    }
    // The middle, where the scene's selection is.
    dl->AddLine(ImVec2(c.x, a.y), ImVec2(c.x, b.y), toColor({1, 1, 1, 0.35f}), 2.0f);
    dl->PopClipRect();
}

// Draws either an icon, which falls back to a colour tile when drawPicture returns false, or a bar
// with an optional caption.
void drawImage(const UiWidget& w) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 a(w.rect.x, w.rect.y), b(w.rect.x + w.rect.w, w.rect.y + w.rect.h);
    const float s = w.rect.h;
    if (w.icon) {
        const ImVec2 c((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
        if (!drawPicture(dl, w.picture, c, std::min(w.rect.w, w.rect.h), toColor({1, 1, 1, 1})))
            dl->AddRectFilled(a, b, toColor(w.color), s * 0.25f);
        return;
    }
    // A bar: its fill from the left in the image's colour, its caption written beside it on
    // the panel's dark ground, never over the fill.
    const bool captioned = !w.label.empty() && w.bar.w > 0.0f;
    // Only a label that was also given a bar rectangle counts as a caption; otherwise the bar
    // takes the widget's whole rectangle and no text is drawn.
    const Rect& bar = captioned ? w.bar : w.rect;
    const ImVec2 ba(bar.x, bar.y), bb(bar.x + bar.w, bar.y + bar.h);
    dl->AddRectFilled(ba, bb, IM_COL32(0, 0, 0, 110), 3.0f);
    // Values outside 0 to 1 would draw past the bar's ends. A fill of 0.25 in a bar 200 wide gives
    // 50 pixels, and 1.3 gives the full 200.
    const float fill = std::clamp(w.fill, 0.0f, 1.0f);
    if (fill > 0.0f)
        dl->AddRectFilled(ba, ImVec2(ba.x + bar.w * fill, bb.y), toColor(w.color), 3.0f);
    // Drawn after the fill, so that the outline stays visible over it.
    dl->AddRect(ba, bb, IM_COL32(255, 255, 255, 90), 3.0f);
    if (captioned)
        dl->AddText(ImVec2(w.caption.x, w.caption.y), toColor({1, 1, 1, 0.95f}), w.label.c_str());
}

// A button's glyph and label side by side in its middle, the label in the style's text colour.
void drawGlyphedLabel(const UiWidget& w, float scale) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 t = ImGui::CalcTextSize(w.label.c_str());
    // The glyph is a square as high as the text.
    const float side = t.y, gap = 6.0f * scale;
    // Glyph, gap and text are centred as one row. For a button at x 100, 200 wide, with text 80 by
    // 20 at scale 1, the row is 106 wide, so the glyph starts at 147 and the text at 173.
    const float left = w.rect.x + (w.rect.w - side - gap - t.x) * 0.5f;
    const float mid = w.rect.y + w.rect.h * 0.5f;
    drawGlyph(dl, w.glyph, ImVec2(left + side * 0.5f, mid), side, toColor({1, 1, 1, 1}));
    dl->AddText(ImVec2(left + side + gap, mid - t.y * 0.5f), ImGui::GetColorU32(ImGuiCol_Text),
                w.label.c_str());
}

}  // namespace

void UiPainter::draw(const UiLayout& layout, bool interactive, std::vector<UiAction>& actions) {
    ImGuiStyle& style = ImGui::GetStyle();
    // Found in a pass of its own, because panels that come before the dialog in the list must fade
    // too.
    bool dialogUp = false;
    for (const UiPanel& p : layout.panels)
        dialogUp = dialogUp || p.dialog;
    for (const UiPanel& p : layout.panels) {
        if (p.hud) {
            drawHud(p, layout.scale, interactive, dialogUp, actions);
            continue;
        }
        // These settings hold for the next Begin only, so they have to come before it.
        ImGui::SetNextWindowPos(ImVec2(p.rect.x, p.rect.y));
        ImGui::SetNextWindowSize(ImVec2(p.rect.w, p.rect.h));
        ImGui::SetNextWindowBgAlpha(p.strip ? 0.45f : 0.82f);
        // A dialog comes to the front; what stands behind it fades.
        if (p.dialog) ImGui::SetNextWindowFocus();
        const bool faded = dialogUp && !p.dialog;
        if (faded) ImGui::PushStyleVar(ImGuiStyleVar_Alpha, 0.45f);
        // The path keeps a panel's ImGui state tied to it from frame to frame; "##" keeps the name
        // from being shown.
        const std::string id = "##panel:" + (p.strip ? std::string("strip") : p.path);
        // Only a dialog may rise when it gets the focus; a click on another panel leaves the
        // stacking as it is.
        ImGui::Begin(id.c_str(), nullptr,
                     kPanelFlags | (p.dialog ? 0 : ImGuiWindowFlags_NoBringToFrontOnFocus));
        for (const UiWidget& w : p.widgets) {
            // The path keeps equal labels, and the fixed "##drag" and "##slider", apart within a
            // window. Each case must leave by break, so that PopID is reached.
            ImGui::PushID(w.path.c_str());
            ImGui::SetCursorScreenPos(ImVec2(w.rect.x, w.rect.y));
            const ImVec2 size(w.rect.w, w.rect.h);
            switch (w.kind) {
                case WidgetKind::Text: {
                    // A glyph first, then the words, right of it.
                    const float side = w.rect.h - 4.0f * layout.scale;
                    // Moves only if the glyph was really drawn: the words then end at the right
                    // edge. With a rectangle at 10, 120 wide, and words 90 wide, they start at 40.
                    float x = w.rect.x;
                    if (!w.glyph.empty() &&
                        drawGlyph(ImGui::GetWindowDrawList(), w.glyph,
                                  ImVec2(x + side * 0.5f, w.rect.y + w.rect.h * 0.5f), side,
                                  toColor({1, 1, 1, 1})))
                        x = w.rect.x + w.rect.w - ImGui::CalcTextSize(w.label.c_str()).x;
                    ImGui::SetCursorScreenPos(ImVec2(x, w.rect.y + 2.0f * layout.scale));
                    ImGui::TextUnformatted(w.label.c_str());
                    break;
                }
                case WidgetKind::Image:
                    drawImage(w);
                    // Draw-list shapes are not items to ImGui; the dummy claims their space in the
                    // window.
                    ImGui::Dummy(size);
                    break;
                case WidgetKind::Button: {
                    // A button named after a weapon (the shop's) shows its picture at its left,
                    // its label moved right of it.
                    const std::string object = w.path.substr(w.path.rfind('/') + 1);
                    // Without active pictures the button is drawn plain, with its glyph if it has
                    // one.
                    Pictures* pictures = activePictures();
                    const bool pictured = pictures && pictures->icon(object);
                    if (pictured)
                        ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0.7f, 0.5f));
                    if (!w.interactable) ImGui::BeginDisabled();
                    // A glyph goes before the label, the two centred together.
                    const bool glyphed = !w.glyph.empty() && !pictured;
                    // "##" hides the label from ImGui's own drawing while still giving the button
                    // an ID; drawGlyphedLabel then writes the words.
                    const std::string shown = glyphed ? "##" + w.label : w.label;
                    // Button must stay first in the condition: it also draws the button, and a
                    // false operand before it would skip that.
                    if (ImGui::Button(shown.c_str(), size) && interactive && w.interactable)
                        actions.push_back({UiAction::Kind::Press, w.component, false, 0.0f});
                    // Called before EndDisabled, so that the glyph and label of a disabled button
                    // are dimmed with it.
                    if (glyphed) drawGlyphedLabel(w, layout.scale);
                    if (!w.interactable) ImGui::EndDisabled();
                    // Only a pictured button pushed the text alignment, so only that one goes on
                    // to the pop.
                    if (!pictured) break;
                    ImGui::PopStyleVar();
                    // The height limits a wide button's picture, the width a narrow one's: 200 by
                    // 60 gives 54, 100 by 60 gives 30.
                    const float side = std::min(w.rect.h * 0.9f, w.rect.w * 0.3f);
                    drawPicture(ImGui::GetWindowDrawList(), object,
                                ImVec2(w.rect.x + side * 0.6f, w.rect.y + w.rect.h * 0.5f), side,
                                toColor({1, 1, 1, 1}));
                    break;
                }
                case WidgetKind::Toggle: {
                    // The checkbox flips this copy; the component changes only when applyUiActions
                    // runs the action.
                    bool on = w.isOn;
                    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                                        ImVec2(style.FramePadding.x, 7.0f * layout.scale));
                    if (ImGui::Checkbox(w.label.c_str(), &on) && interactive)
                        actions.push_back({UiAction::Kind::Toggle, w.component, on, 0.0f});
                    ImGui::PopStyleVar();
                    break;
                }
                case WidgetKind::Drag: {
                    drawDrag(w);
                    // The IsItem calls below ask about the last item, so no other item may come
                    // between.
                    ImGui::InvisibleButton("##drag", size);
                    const ImVec2 d = ImGui::GetIO().MouseDelta;
                    const auto act = [&](UiAction::Kind k, glm::vec3 by = glm::vec3(0.0f)) {
                        if (interactive) actions.push_back({k, w.component, false, 0.0f, by});
                    };
                    // The order of these three checks is the order the handlers run in: a press
                    // that also moves begins before it drags. At scale 1.5, a move of 30 pixels
                    // right and 15 down becomes (20, -10, 0); a held but still pointer adds
                    // nothing.
                    if (ImGui::IsItemActivated()) act(UiAction::Kind::BeginDrag);
                    // Screen pixels to the scene's units; up the screen is up.
                    if (ImGui::IsItemActive() && (d.x != 0.0f || d.y != 0.0f))
                        act(UiAction::Kind::Drag,
                            glm::vec3(d.x, -d.y, 0.0f) / std::max(layout.scale, 1e-3f));
                    // Also comes when the button is let go outside the area, so a drag begun here
                    // gets its end.
                    if (ImGui::IsItemDeactivated()) act(UiAction::Kind::EndDrag);
                    break;
                }
                case WidgetKind::Slider: {
                    ImGui::SetNextItemWidth(w.rect.w);
                    bool changed = false;
                    float v = w.value;
                    // Whole numbers go through an int slider, which cuts off any fraction: 2.9 is
                    // shown as 2.
                    if (w.wholeNumbers) {
                        int iv = static_cast<int>(v);
                        const std::string fmt = w.label + " %d";
                        changed = ImGui::SliderInt("##slider", &iv, static_cast<int>(w.minValue),
                                                   static_cast<int>(w.maxValue), fmt.c_str());
                        v = static_cast<float>(iv);
                    } else {
                        const std::string fmt = w.label + " %.2f";
                        changed =
                            ImGui::SliderFloat("##slider", &v, w.minValue, w.maxValue, fmt.c_str());
                    }
                    if (changed && interactive)
                        actions.push_back({UiAction::Kind::Slide, w.component, false, v});
                    break;
                }
            }
            ImGui::PopID();
        }
        ImGui::End();
        if (faded) ImGui::PopStyleVar();
    }
}

// Uses the background draw list, which lies behind all ImGui windows, so panels cover the labels.
void UiPainter::drawWorldLabels(const WorldFrame& world, glm::vec2 screen, float scale) {
    if (!world.camera) return;
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    for (const WorldLabel& l : world.labels) {
        const auto at = world.camera->project(l.position, screen);
        // Judged by the label's middle alone: one centred just off the screen is dropped whole.
        if (!at || at->x < 0 || at->y < 0 || at->x > screen.x || at->y > screen.y) continue;
        if (l.kind == WorldLabel::Kind::Bar) {
            // The size follows the UI scale and not the distance, so far and near bars look alike.
            const float w = 64.0f * scale, h = 8.0f * scale;
            const ImVec2 a(at->x - w * 0.5f, at->y - h * 0.5f),
                b(at->x + w * 0.5f, at->y + h * 0.5f);
            const float alpha = std::clamp(l.color.a, 0.0f, 1.0f);
            dl->AddRectFilled(a, b, toColor({0, 0, 0, 0.55f * alpha}), 2.0f);
            const float fill = std::clamp(l.fill, 0.0f, 1.0f);
            // Green to red as the bar empties, unless the scene coloured it.
            glm::vec4 c = l.color;
            // Near white counts as uncoloured. A full bar gets (0, 0.85, 0.15), a half full one
            // (0.5, 0.55, 0.15).
            if (c.r > 0.99f && c.g > 0.99f && c.b > 0.99f)
                c = glm::vec4(1.0f - fill, 0.25f + 0.6f * fill, 0.15f, alpha);
            if (fill > 0) dl->AddRectFilled(a, ImVec2(a.x + w * fill, b.y), toColor(c), 2.0f);
        } else {
            const ImVec2 t = ImGui::CalcTextSize(l.text.c_str());
            dl->AddText(ImVec2(at->x - t.x * 0.5f, at->y - t.y * 0.5f),
                        IM_COL32(255, 255, 255, 230), l.text.c_str());
        }
    }
}

// Code run by an action must not add to this same vector, since growth would invalidate the loop's
// iterators.
void applyUiActions(std::vector<UiAction>& actions) {
    for (UiAction& a : actions) {
        // Looked up right before use, because an earlier action in the list may have removed this
        // one's component.
        Component* c = a.component.get();
        if (!c) continue;
        // A component that is not of the type the action needs fails the cast and is passed over.
        switch (a.kind) {
            case UiAction::Kind::Press:
                if (auto* b = dynamic_cast<Button*>(c)) b->press();
                break;
            case UiAction::Kind::Toggle:
                if (auto* t = dynamic_cast<Toggle*>(c)) t->setIsOn(a.on);
                break;
            case UiAction::Kind::Slide:
                if (auto* s = dynamic_cast<Slider*>(c)) s->setValue(a.value);
                break;
            case UiAction::Kind::BeginDrag:
                if (auto* d = dynamic_cast<DragArea*>(c)) d->BeginDrag();
                break;
            case UiAction::Kind::Drag:
                if (auto* d = dynamic_cast<DragArea*>(c)) d->DragBy(a.by);
                break;
            case UiAction::Kind::EndDrag:
                if (auto* d = dynamic_cast<DragArea*>(c)) d->EndDrag();
                break;
        }
    }
    // draw only appends, so entries left here would run again after the next frame.
    actions.clear();
}

}  // namespace pounce::view
