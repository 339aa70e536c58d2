/*
 * Puts a thumb stick and hold buttons on the screen and turns touches into input. touchControlsFor
 * picks the controls from what the game reads; TouchControls::draw lays them out, draws them and
 * reports what ImGui's pointer holds. TouchFingers follows raw SDL fingers instead, so several can
 * be down at once: handle takes each event against the named control rectangles and the scene's
 * own buttons, and apply then adds the fingers' holds, presses and look movement to a TouchState.
 * A finger keeps the role it got when it went down until it is lifted.
 */
#include "view/touch_controls.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>

#include <imgui.h>

#include "view/hud_layout.h"
#include "view/hud_painter.h"

namespace pounce::view {

namespace {
// Sizes at scale 1; the layout code multiplies them by its scale s.
constexpr float kStickSize = 200.0f;
constexpr float kButtonWidth = 104.0f;
constexpr float kButtonHeight = 56.0f;
constexpr float kButtonGap = 8.0f;  // around and between the buttons of the block
constexpr float kEdge = 16.0f;
constexpr ImGuiWindowFlags kFlags =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
    ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
    ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoBackground;
}  // namespace

namespace {
// Equal but for the case of letters. The sizes are compared first because std::equal reads as many
// characters of b as a has, and the casts are there because toupper is undefined for negative
// values.
bool sameLabel(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// A button counts even when it is not interactable.
bool sceneHasButton(const UiLayout& layout, const std::string& label) {
    for (const UiPanel& p : layout.panels)
        for (const UiWidget& w : p.widgets)
            if (w.kind == WidgetKind::Button && sameLabel(w.label, label)) return true;
    return false;
}
}  // namespace

// A control is shown only when the game reads its input and, for the buttons, when the scene has
// none with the same label: a game that reads "Jump" and has its own "Jump" button gets no second
// one. Either axis alone is enough for the stick.
TouchSet touchControlsFor(const VirtualInputSystem::Reads& reads, const UiLayout& layout) {
    TouchSet t;
    t.stick = reads.names.count("Horizontal") || reads.names.count("Vertical");
    t.jump = reads.names.count("Jump") && !sceneHasButton(layout, "JUMP");
    t.run = reads.keys.count(KeyCode::LeftShift) && !sceneHasButton(layout, "RUN");
    t.fire = reads.names.count("Fire1") && !sceneHasButton(layout, "FIRE");
    t.attack = reads.mouseButtons.count(1) && !sceneHasButton(layout, "ATTACK");
    return t;
}

// At scale 1 on a screen 720 high the square starts at (16, 504) and ends at 704, 16 above the
// bottom edge.
Rect TouchControls::stickArea(glm::vec2 screen, float s) {
    return {kEdge * s, screen.y - (kEdge + kStickSize) * s, kStickSize * s, kStickSize * s};
}

// The button block is one rectangle, so a point in the gap between two of its buttons is covered
// too.
bool TouchControls::covers(glm::vec2 p) const {
    for (const Rect& r : blocks_)
        if (r.contains(p)) return true;
    return false;
}

// Starts over each time: hide() comes first, then the rectangles are recorded again in blocks_
// and, by name, in drawn_. When not interactive the controls are still drawn, but none reads as
// held.
TouchState TouchControls::draw(glm::vec2 screen, float s, const TouchSet& shown, bool interactive,
                               const HudLayout* hud) {
    TouchState out;
    hide();
    // Slots are looked up as "touch:stick", "touch:JUMP" and so on, with the button labels in
    // capitals.
    const auto slotOf = [hud](const std::string& name) -> const HudSlot* {
        return hud ? hud->find("touch:" + name) : nullptr;
    };
    if (shown.stick) {
        const HudSlot* slot = slotOf("stick");
        const Rect stick = slot ? slot->place(screen, s) : stickArea(screen, s);
        drawn_.emplace_back("stick", stick);
        blocks_.push_back(stick);
        ImGui::SetNextWindowPos(ImVec2(stick.x, stick.y));
        ImGui::SetNextWindowSize(ImVec2(stick.w, stick.h));
        ImGui::Begin("##stick", nullptr, kFlags);
        ImGui::SetCursorScreenPos(ImVec2(stick.x, stick.y));
        ImGui::InvisibleButton("stick", ImVec2(stick.w, stick.h));
        // An item stays active until the pointer is released, even outside its square, hence the
        // limit on d below.
        const bool held = interactive && ImGui::IsItemActive();
        const glm::vec2 c = stick.center();
        const float radius = stick.w * 0.5f;
        glm::vec2 knob = c;
        if (held) {
            const ImVec2 m = ImGui::GetIO().MousePos;
            glm::vec2 d = glm::vec2(m.x, m.y) - c;
            const float len = std::sqrt(d.x * d.x + d.y * d.y);
            // Full tilt comes at three quarters of the radius. With a radius of 100, reach is 75:
            // a drag of 150 to the right is cut to 75 and gives (1, 0), and one of 30 upwards
            // gives (0, 0.4), y being negated because the screen's y grows downwards.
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
    }

    // Ties a label to the field of out it sets, so the loops below need no case for each button.
    // The pointers are good only until out is returned.
    struct Hold {
        const char* label;
        bool* into;
    };
    std::vector<Hold> wanted, buttons;
    if (shown.jump) wanted.push_back({"JUMP", &out.jump});
    if (shown.run) wanted.push_back({"RUN", &out.run});
    if (shown.fire) wanted.push_back({"FIRE", &out.fire});
    if (shown.attack) wanted.push_back({"ATTACK", &out.attack});
    // Those the HUD gives a place are round thumb buttons there; the rest close up in a block.
    for (const Hold& b : wanted) {
        const HudSlot* slot = slotOf(b.label);
        if (!slot) {
            buttons.push_back(b);
            continue;
        }
        const Rect r = slot->place(screen, s);
        blocks_.push_back(r);
        const std::string id = std::string("##touch:") + b.label;
        ImGui::SetNextWindowPos(ImVec2(r.x, r.y));
        ImGui::SetNextWindowSize(ImVec2(r.w, r.h));
        ImGui::Begin(id.c_str(), nullptr, kFlags);
        ImGui::SetCursorScreenPos(ImVec2(r.x, r.y));
        ImGui::InvisibleButton(b.label, ImVec2(r.w, r.h));
        *b.into = interactive && ImGui::IsItemActive();
        drawRoundButton(ImGui::GetWindowDrawList(), r, slot->glyph, b.label, *b.into, true);
        ImGui::End();
        drawn_.emplace_back(b.label, r);
    }
    // With no buttons left over, no empty block is made and none of the screen is covered for it.
    if (buttons.empty()) return out;
    // Two to a row, the last row along the bottom edge.
    const int count = static_cast<int>(buttons.size());
    // Three buttons give 2 columns and 2 rows: at scale 1 the block is 2 * 104 + 3 * 8 = 232 wide
    // and 2 * 56 + 3 * 8 = 136 high, and the third button sits at the left of the second row.
    const int cols = std::min(count, 2), rows = (count + 1) / 2;
    const float w = (cols * kButtonWidth + (cols + 1) * kButtonGap) * s,
                h = (rows * kButtonHeight + (rows + 1) * kButtonGap) * s;
    const Rect area{screen.x - kEdge * s - w, screen.y - kEdge * s - h, w, h};
    blocks_.push_back(area);
    ImGui::SetNextWindowPos(ImVec2(area.x, area.y));
    ImGui::SetNextWindowSize(ImVec2(area.w, area.h));
    ImGui::Begin("##buttons", nullptr, kFlags);
    const ImVec2 size(kButtonWidth * s, kButtonHeight * s);
    for (int i = 0; i < count; ++i) {
        const Rect r{
            area.x + (kButtonGap + static_cast<float>(i % cols) * (kButtonWidth + kButtonGap)) * s,
            area.y + (kButtonGap + static_cast<float>(i / cols) * (kButtonHeight + kButtonGap)) * s,
            size.x, size.y};
        ImGui::SetCursorScreenPos(ImVec2(r.x, r.y));
        ImGui::Button(buttons[static_cast<std::size_t>(i)].label, size);
        *buttons[static_cast<std::size_t>(i)].into = interactive && ImGui::IsItemActive();
        drawn_.emplace_back(buttons[static_cast<std::size_t>(i)].label, r);
    }
    ImGui::End();
    return out;
}

}  // namespace pounce::view

namespace pounce::view {

namespace {

// Finds the hold a label stands for, or null for any other label. Scene buttons pass through here
// too, so the scene's own "Jump" button also holds jump while a finger is on it.
bool* holdOf(TouchState& s, const std::string& label) {
    if (sameLabel(label, "JUMP")) return &s.jump;
    if (sameLabel(label, "RUN")) return &s.run;
    if (sameLabel(label, "FIRE")) return &s.fire;
    if (sameLabel(label, "ATTACK")) return &s.attack;
    return nullptr;
}

// Within one panel the first button that contains the point wins. The pointer returned points into
// layout.
const UiWidget* buttonAt(const UiLayout& layout, glm::vec2 p) {
    // The panels drawn last lie on top.
    for (auto panel = layout.panels.rbegin(); panel != layout.panels.rend(); ++panel)
        for (const UiWidget& w : panel->widgets)
            if (w.kind == WidgetKind::Button && w.interactable && w.rect.contains(p)) return &w;
    return nullptr;
}

}  // namespace

// Records what each finger does; nothing reaches the game until apply.
void TouchFingers::handle(const SDL_Event& e, glm::vec2 screen,
                          const std::vector<std::pair<std::string, Rect>>& controls,
                          const UiLayout& layout, bool overUi) {
    if (e.type != SDL_FINGERDOWN && e.type != SDL_FINGERMOTION && e.type != SDL_FINGERUP) return;
    // Finger ids are kept together with their device's id, so that two touch devices do not mix.
    const auto key = std::make_pair(e.tfinger.touchId, e.tfinger.fingerId);
    // SDL gives finger positions as shares of the window: 0.5 on a screen 1280 wide is 640.
    const glm::vec2 at(e.tfinger.x * screen.x, e.tfinger.y * screen.y);
    if (e.type == SDL_FINGERDOWN) {
        Finger f;
        f.at = at;
        // There is no break, so where rectangles overlap the last control listed wins.
        for (const auto& [name, r] : controls)
            if (r.contains(at)) f.control = name, f.rect = r;
        if (f.control.empty()) {
            if (const UiWidget* w = buttonAt(layout, at)) {
                f.widget = w->component;
                f.rect = w->rect;
                f.control = w->label.empty() ? "button" : w->label;
            } else {
                // Only a finger that goes down on the right half and off the UI turns the view.
                // Others are kept but do nothing, even if they later slide onto a control.
                f.look = !overUi && at.x >= screen.x * 0.5f;
            }
        }
        fingers_[key] = f;
        return;
    }
    auto it = fingers_.find(key);
    if (it == fingers_.end()) return;  // went down before the window saw it
    Finger& f = it->second;
    // Must come before f.at is updated, as it needs the previous position. The steps add up over
    // all events until the next apply.
    if (f.look) look_ += at - f.at;
    f.at = at;
    // A finger that slides off its button lets it go, and does not take it again.
    if (!f.control.empty() && f.control != "stick" && !f.rect.contains(at)) f.cancelled = true;
    // Only marked here and erased in apply, so that a tap that begins and ends between two calls
    // still counts once.
    if (e.type == SDL_FINGERUP) f.lifted = true;
}

// Only ever switches holds on and adds to look, so what ImGui's pointer already holds in held is
// kept.
void TouchFingers::apply(TouchState& held,
                         const std::vector<std::pair<std::string, Rect>>& controls,
                         std::vector<UiAction>& actions, float lookScale) {
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        Finger& f = it->second;
        if (f.control == "stick") {
            // Measured from where the stick is now, not where it was when the finger went down. If
            // it is no longer among the controls, the finger moves nothing.
            for (const auto& [name, r] : controls) {
                if (name != "stick") continue;
                const float reach = r.w * 0.5f * 0.75f;
                glm::vec2 d = f.at - r.center();
                const float len = std::sqrt(d.x * d.x + d.y * d.y);
                if (len > reach) d *= reach / len;
                held.stickActive = true;
                held.stick = glm::vec2(d.x / reach, -d.y / reach);
            }
        } else if (!f.control.empty() && !f.cancelled) {
            // A lifted finger still holds for this one call. The press of a scene button is sent
            // on the lift, and not at all if the finger slid off before.
            if (bool* hold = holdOf(held, f.control)) *hold = true;
            if (f.lifted && f.widget.get())
                actions.push_back({UiAction::Kind::Press, f.widget, false, 0.0f});
        }
        // erase returns the next entry, so the loop goes on safely after a removal.
        it = f.lifted ? fingers_.erase(it) : std::next(it);
    }
    // Taken once and reset, or the same movement would turn the view again on the next call.
    held.look += look_ * lookScale;
    look_ = glm::vec2(0.0f);
}

// Forgets the fingers without sending any press. One still on the screen is ignored until it goes
// down again, since handle finds no entry for it.
void TouchFingers::releaseAll() {
    fingers_.clear();
    look_ = glm::vec2(0.0f);
}

}  // namespace pounce::view
