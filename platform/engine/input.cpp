/*
 * Turns input changes into per-frame state. The setters only queue entries, and sample applies
 * them in order, updating what is held and recording what went down or up. Queries therefore stay
 * constant between two samples, however many changes arrive meanwhile. EngineInput forwards the
 * game's static calls to the input of the current engine, so an engine must exist by then.
 */
#include "engine/input.h"

#include "engine/engine.h"

namespace pounce {

namespace {
struct KeyNameEntry {
    KeyCode key;
    const char* name;
};
// Serves both directions by linear search. A key without an entry has no name to be found by, and
// keyName gives "None" for it, which keyFromName does not accept back.
constexpr KeyNameEntry kKeyNames[] = {
    {KeyCode::A, "A"},
    {KeyCode::B, "B"},
    {KeyCode::C, "C"},
    {KeyCode::D, "D"},
    {KeyCode::E, "E"},
    {KeyCode::F, "F"},
    {KeyCode::G, "G"},
    {KeyCode::H, "H"},
    {KeyCode::I, "I"},
    {KeyCode::J, "J"},
    {KeyCode::K, "K"},
    {KeyCode::L, "L"},
    {KeyCode::M, "M"},
    {KeyCode::N, "N"},
    {KeyCode::O, "O"},
    {KeyCode::P, "P"},
    {KeyCode::Q, "Q"},
    {KeyCode::R, "R"},
    {KeyCode::S, "S"},
    {KeyCode::T, "T"},
    {KeyCode::U, "U"},
    {KeyCode::V, "V"},
    {KeyCode::W, "W"},
    {KeyCode::X, "X"},
    {KeyCode::Y, "Y"},
    {KeyCode::Z, "Z"},
    {KeyCode::Alpha0, "Alpha0"},
    {KeyCode::Alpha1, "Alpha1"},
    {KeyCode::Alpha2, "Alpha2"},
    {KeyCode::Alpha3, "Alpha3"},
    {KeyCode::Alpha4, "Alpha4"},
    {KeyCode::Alpha5, "Alpha5"},
    {KeyCode::Alpha6, "Alpha6"},
    {KeyCode::Alpha7, "Alpha7"},
    {KeyCode::Alpha8, "Alpha8"},
    {KeyCode::Alpha9, "Alpha9"},
    {KeyCode::Space, "Space"},
    {KeyCode::Return, "Return"},
    {KeyCode::Escape, "Escape"},
    {KeyCode::Tab, "Tab"},
    {KeyCode::Backspace, "Backspace"},
    {KeyCode::LeftShift, "LeftShift"},
    {KeyCode::RightShift, "RightShift"},
    {KeyCode::LeftControl, "LeftControl"},
    {KeyCode::RightControl, "RightControl"},
    {KeyCode::LeftAlt, "LeftAlt"},
    {KeyCode::RightAlt, "RightAlt"},
    {KeyCode::LeftArrow, "LeftArrow"},
    {KeyCode::RightArrow, "RightArrow"},
    {KeyCode::UpArrow, "UpArrow"},
    {KeyCode::DownArrow, "DownArrow"},
};
}  // namespace

std::optional<KeyCode> keyFromName(const std::string& name) {
    for (const auto& e : kKeyNames)
        if (name == e.name) return e.key;
    return std::nullopt;
}

const char* keyName(KeyCode k) {
    for (const auto& e : kKeyNames)
        if (e.key == k) return e.name;
    return "None";
}

// Down and up are stored as 1 and 0 so that keys, buttons and axes can share one queue entry type
// and keep their relative order.
void Input::setKey(KeyCode k, bool down) {
    pending_.push_back({Pending::Key, static_cast<int>(k), {}, down ? 1.0f : 0.0f});
}
void Input::setMouseButton(int button, bool down) {
    // The number is checked here because sample uses it as an array index without testing it
    // again.
    if (validButton(button)) pending_.push_back({Pending::Mouse, button, {}, down ? 1.0f : 0.0f});
}
void Input::setAxis(const std::string& name, float value) {
    pending_.push_back({Pending::Axis, 0, name, value});
}
void Input::setButton(const std::string& name, bool down) {
    pending_.push_back({Pending::Button, 0, name, down ? 1.0f : 0.0f});
}

// Call once per frame, before game code reads input: the down and up records of the previous call
// are dropped here, while held keys, buttons and axis values carry over. A key pressed and
// released between two calls appears in both wentDown_ and wentUp_ but not in held_, so a quick
// tap is still seen.
void Input::sample() {
    wentDown_.clear();
    wentUp_.clear();
    buttonsDown_.clear();
    buttonsUp_.clear();
    for (int b = 0; b < 3; ++b)
        mouseDown_[b] = mouseUp_[b] = false;
    for (const Pending& p : pending_) {
        const bool down = p.value != 0.0f;
        switch (p.kind) {
            case Pending::Key: {
                const auto k = static_cast<KeyCode>(p.code);
                // A repeated press of a held key, or a release of one that is not held, changes
                // nothing and records no transition.
                if (down && !held_.count(k)) {
                    held_.insert(k);
                    wentDown_.insert(k);
                } else if (!down && held_.count(k)) {
                    held_.erase(k);
                    wentUp_.insert(k);
                }
                break;
            }
            case Pending::Mouse:
                // Both transitions compare against the old state, so mouse_ has to be updated
                // after them.
                if (down && !mouse_[p.code]) mouseDown_[p.code] = true;
                if (!down && mouse_[p.code]) mouseUp_[p.code] = true;
                mouse_[p.code] = down;
                break;
            case Pending::Axis:
                // The last queued value wins, and it stays until another is set; axes do not fall
                // back to zero by themselves.
                axes_[p.name] = p.value;
                break;
            case Pending::Button:
                if (down && !buttons_.count(p.name)) {
                    buttons_.insert(p.name);
                    buttonsDown_.insert(p.name);
                } else if (!down && buttons_.count(p.name)) {
                    buttons_.erase(p.name);
                    buttonsUp_.insert(p.name);
                }
                break;
        }
    }
    // Without this the same changes would be applied again in the next frame.
    pending_.clear();
}

// An axis that was never set reads as 0, and the lookup does not create an entry for it.
float Input::axis(const std::string& name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}
// Held state, true from the sample that applied the press until the one that applies the release;
// buttonDown and buttonUp hold for a single sample.
bool Input::button(const std::string& name) const {
    return buttons_.count(name) != 0;
}
bool Input::buttonDown(const std::string& name) const {
    return buttonsDown_.count(name) != 0;
}
bool Input::buttonUp(const std::string& name) const {
    return buttonsUp_.count(name) != 0;
}

bool EngineInput::GetKey(KeyCode k) {
    return Engine::current().input().key(k);
}
bool EngineInput::GetKeyDown(KeyCode k) {
    return Engine::current().input().keyDown(k);
}
bool EngineInput::GetKeyUp(KeyCode k) {
    return Engine::current().input().keyUp(k);
}
bool EngineInput::GetMouseButton(int b) {
    return Engine::current().input().mouseButton(b);
}
bool EngineInput::GetMouseButtonDown(int b) {
    return Engine::current().input().mouseButtonDown(b);
}
float EngineInput::GetAxis(const std::string& name) {
    return Engine::current().input().axis(name);
}
bool EngineInput::GetButton(const std::string& name) {
    return Engine::current().input().button(name);
}
bool EngineInput::GetButtonDown(const std::string& name) {
    return Engine::current().input().buttonDown(name);
}

}  // namespace pounce
