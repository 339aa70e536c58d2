/*
 * Gathers window events into held state and, once a frame, sends the game what changed. handle()
 * only updates the held keys, the held mouse buttons and the summed motion; nothing reaches the
 * engine until flush(), which has to run after the frame's events and merges that state with the
 * on-screen controls. The send functions then drop values equal to the last ones sent and pass the
 * rest to the listener first and the engine last, with axes and buttons also going to the virtual
 * input layer. releaseAll() empties the held state alone, so its releases go out with the next
 * flush().
 */
#include "view/input_bridge.h"

#include <algorithm>
#include <utility>

#include "engine/engine.h"
#include "kits/virtual_input/virtual_input.h"
#include "view/request_listener.h"

namespace pounce::view {

namespace {

// Searched from both sides, by scancode and by KeyCode, with the first match winning, so a value
// should stand only once in each column. A key without a row is ignored by handle().
constexpr std::pair<SDL_Scancode, KeyCode> kKeys[] = {
    {SDL_SCANCODE_A, KeyCode::A},
    {SDL_SCANCODE_B, KeyCode::B},
    {SDL_SCANCODE_C, KeyCode::C},
    {SDL_SCANCODE_D, KeyCode::D},
    {SDL_SCANCODE_E, KeyCode::E},
    {SDL_SCANCODE_F, KeyCode::F},
    {SDL_SCANCODE_G, KeyCode::G},
    {SDL_SCANCODE_H, KeyCode::H},
    {SDL_SCANCODE_I, KeyCode::I},
    {SDL_SCANCODE_J, KeyCode::J},
    {SDL_SCANCODE_K, KeyCode::K},
    {SDL_SCANCODE_L, KeyCode::L},
    {SDL_SCANCODE_M, KeyCode::M},
    {SDL_SCANCODE_N, KeyCode::N},
    {SDL_SCANCODE_O, KeyCode::O},
    {SDL_SCANCODE_P, KeyCode::P},
    {SDL_SCANCODE_Q, KeyCode::Q},
    {SDL_SCANCODE_R, KeyCode::R},
    {SDL_SCANCODE_S, KeyCode::S},
    {SDL_SCANCODE_T, KeyCode::T},
    {SDL_SCANCODE_U, KeyCode::U},
    {SDL_SCANCODE_V, KeyCode::V},
    {SDL_SCANCODE_W, KeyCode::W},
    {SDL_SCANCODE_X, KeyCode::X},
    {SDL_SCANCODE_Y, KeyCode::Y},
    {SDL_SCANCODE_Z, KeyCode::Z},
    {SDL_SCANCODE_0, KeyCode::Alpha0},
    {SDL_SCANCODE_1, KeyCode::Alpha1},
    {SDL_SCANCODE_2, KeyCode::Alpha2},
    {SDL_SCANCODE_3, KeyCode::Alpha3},
    {SDL_SCANCODE_4, KeyCode::Alpha4},
    {SDL_SCANCODE_5, KeyCode::Alpha5},
    {SDL_SCANCODE_6, KeyCode::Alpha6},
    {SDL_SCANCODE_7, KeyCode::Alpha7},
    {SDL_SCANCODE_8, KeyCode::Alpha8},
    {SDL_SCANCODE_9, KeyCode::Alpha9},
    {SDL_SCANCODE_SPACE, KeyCode::Space},
    {SDL_SCANCODE_RETURN, KeyCode::Return},
    {SDL_SCANCODE_ESCAPE, KeyCode::Escape},
    {SDL_SCANCODE_TAB, KeyCode::Tab},
    {SDL_SCANCODE_BACKSPACE, KeyCode::Backspace},
    {SDL_SCANCODE_LSHIFT, KeyCode::LeftShift},
    {SDL_SCANCODE_RSHIFT, KeyCode::RightShift},
    {SDL_SCANCODE_LCTRL, KeyCode::LeftControl},
    {SDL_SCANCODE_RCTRL, KeyCode::RightControl},
    {SDL_SCANCODE_LALT, KeyCode::LeftAlt},
    {SDL_SCANCODE_RALT, KeyCode::RightAlt},
    {SDL_SCANCODE_LEFT, KeyCode::LeftArrow},
    {SDL_SCANCODE_RIGHT, KeyCode::RightArrow},
    {SDL_SCANCODE_UP, KeyCode::UpArrow},
    {SDL_SCANCODE_DOWN, KeyCode::DownArrow},
};

// SDL numbers the buttons left 1, middle 2, right 3.
int slotOf(Uint8 sdlButton) {
    // The result indexes worldMouse_; -1 marks a button the game does not use, so callers test for
    // it before indexing.
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_MIDDLE:
            return 1;
        case SDL_BUTTON_RIGHT:
            return 2;
        default:
            return -1;
    }
}

}  // namespace

std::optional<KeyCode> keyForScancode(SDL_Scancode s) {
    for (const auto& [scan, key] : kKeys)
        if (scan == s) return key;
    return std::nullopt;
}

// The same table read backwards; a KeyCode without a row gives SDL_SCANCODE_UNKNOWN.
SDL_Scancode scancodeForKey(KeyCode k) {
    for (const auto& [scan, key] : kKeys)
        if (key == k) return scan;
    return SDL_SCANCODE_UNKNOWN;
}

// layer_ may be null, so each use of it is guarded and the engine's own input is fed either way.
InputBridge::InputBridge(Engine& engine)
    : engine_(engine), layer_(engine.system<VirtualInputSystem>()) {}

void InputBridge::handle(const SDL_Event& e, bool overUi) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A repeat carries no change. Counting it would also mark a key as held again after
            // releaseAll() while the finger is still on it.
            if (e.key.repeat) break;
            if (auto k = keyForScancode(e.key.keysym.scancode)) {
                if (e.type == SDL_KEYDOWN)
                    keyboard_.insert(*k);
                else
                    keyboard_.erase(*k);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // A finger's own events drive the touch controls; the pointer SDL makes of the
            // first finger is left to the widgets.
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // A press over a widget never enters worldMouse_, so dragging off the widget with the
            // button down does not start an attack.
            if (const int slot = slotOf(e.button.button); slot >= 0 && !overUi)
                worldMouse_[static_cast<std::size_t>(slot)] = true;
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // A release lets go wherever the pointer is.
            if (const int slot = slotOf(e.button.button); slot >= 0)
                worldMouse_[static_cast<std::size_t>(slot)] = false;
            break;
        case SDL_MOUSEMOTION:
            // A finger's drag arrives through touch.look in flush(); adding the pointer motion SDL
            // makes from it would count the drag twice.
            if (!overUi && e.motion.which != SDL_TOUCH_MOUSEID)
                motion_ += glm::vec2(e.motion.xrel, e.motion.yrel);
            break;
        default:
            break;
    }
}

// The sent records stay as they are on purpose: the next flush() compares them with the emptied
// state and sends the releases. Clearing them here too would leave keys down in the engine.
void InputBridge::releaseAll() {
    keyboard_.clear();
    worldMouse_ = {};
    motion_ = glm::vec2(0.0f);
}

void InputBridge::flush(const TouchState& touch) {
    // A copy, so that the touch run button does not linger in keyboard_. When it is let go,
    // LeftShift is released unless the real key is still held.
    std::set<KeyCode> keys = keyboard_;
    if (touch.run) keys.insert(KeyCode::LeftShift);
    // Releases go out before presses; sentKeys_ is replaced only after both loops have compared
    // against it.
    for (KeyCode k : sentKeys_)
        if (!keys.count(k)) sendKey(k, false);
    for (KeyCode k : keys)
        if (!sentKeys_.count(k)) sendKey(k, true);
    sentKeys_ = keys;

    const auto held = [&](KeyCode a, KeyCode b) {
        return keyboard_.count(a) || keyboard_.count(b);
    };
    // Opposite keys cancel: D and A together give 1 - 1 = 0. W with D gives (1, 1), which is not
    // shortened to unit length.
    glm::vec2 move(static_cast<float>(held(KeyCode::D, KeyCode::RightArrow)) -
                       static_cast<float>(held(KeyCode::A, KeyCode::LeftArrow)),
                   static_cast<float>(held(KeyCode::W, KeyCode::UpArrow)) -
                       static_cast<float>(held(KeyCode::S, KeyCode::DownArrow)));
    // An active stick replaces the keys altogether, even when it rests at zero.
    if (touch.stickActive) move = glm::clamp(touch.stick, glm::vec2(-1.0f), glm::vec2(1.0f));
    sendAxis("Horizontal", move.x);
    sendAxis("Vertical", move.y);
    motion_ += touch.look;
    // Screen y grows downward; "Mouse Y" grows upward.
    sendAxis("Mouse X", motion_.x * kMouseUnitsPerPixel);
    sendAxis("Mouse Y", -motion_.y * kMouseUnitsPerPixel);
    // Motion is a per-frame amount: 30 pixels right and 10 down send 3 and -1, and a still mouse
    // sends 0 at the next flush. Without the reset the view would keep turning.
    motion_ = glm::vec2(0.0f);

    // These slots run left, middle, right, while the game's numbers below are 1 for left, 0 for
    // right and 2 for middle. Touch attack presses only mouse button 1 and touch fire only
    // "Fire1", whereas the left mouse button does both.
    const bool left = worldMouse_[0], middle = worldMouse_[1], right = worldMouse_[2];
    sendButton("Jump", keyboard_.count(KeyCode::Space) || touch.jump);
    sendButton("Fire1", left || touch.fire);
    sendButton("Fire2", right || touch.aim);
    sendMouse(1, left || touch.attack);
    sendMouse(0, right);
    sendMouse(2, middle);
}

// Has no check for repeats, unlike the other send functions; flush() calls it only for keys that
// differ from sentKeys_.
void InputBridge::sendKey(KeyCode k, bool down) {
    if (listener_) listener_->key(k, down);
    engine_.input().setKey(k, down);
}

void InputBridge::sendAxis(const std::string& name, float value) {
    auto it = sentAxes_.find(name);
    // An axis with no entry yet is sent even when it is 0, so each one gets a starting value on
    // the first flush.
    if (it != sentAxes_.end() && it->second == value) return;
    sentAxes_[name] = value;
    if (listener_) listener_->axis(name, value);
    if (layer_) layer_->setAxis(name, value);
    engine_.input().setAxis(name, value);
}

void InputBridge::sendButton(const std::string& name, bool down) {
    auto it = sentButtons_.find(name);
    if (it != sentButtons_.end() && it->second == down) return;
    if (it == sentButtons_.end() && !down) return;  // never pressed: nothing to release
    sentButtons_[name] = down;
    if (listener_) listener_->button(name, down);
    if (layer_) layer_->setButton(name, down);
    engine_.input().setButton(name, down);
}

void InputBridge::sendMouse(int button, bool down) {
    // Indexed by the game's button number, not by the slot order of worldMouse_.
    auto& sent = sentMouse_[static_cast<std::size_t>(button)];
    if (sent == down) return;
    sent = down;
    if (listener_) listener_->mouseButton(button, down);
    engine_.input().setMouseButton(button, down);
}

}  // namespace pounce::view
