/*
 * Makes all connected game controllers answer as one pad. handle() opens and closes them as SDL
 * reports them and records presses and disconnections, which stay set until a take function reads
 * and clears them; sticks, triggers and held buttons are instead read from SDL at the moment of
 * the call. The virtual pad is written through a joystick handle of its own, and its input shows
 * up in the queries only once handle() has opened it as a controller like any other.
 */
#include "view/input_bridge_pad.h"

#include <algorithm>
#include <cmath>

#include <SDL2/SDL.h>

namespace pounce::view {

Gamepad::~Gamepad() {
    for (auto& [id, pad] : pads_)
        SDL_GameControllerClose(pad);
    detachVirtual();
}

void Gamepad::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // In this event `which` is a device index, while the removal event carries an instance
            // id; the map is keyed by the id because indices shift as pads come and go.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                const SDL_JoystickID id =
                    SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                // SDL counts the opens of a controller, so this close gives back only the extra
                // one and the stored pointer stays valid.
                if (pads_.count(id))
                    SDL_GameControllerClose(pad);  // told twice: opened once already
                else
                    pads_[id] = pad;
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
                disconnected_ = true;
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            // Releases are not recorded, so a tap shorter than a frame still counts; two presses
            // before a take count as one.
            pressed_[e.cbutton.button] = true;
            break;
        default:
            break;
    }
}

float Gamepad::axis(SDL_GameControllerAxis a) const {
    float best = 0.0f;
    for (const auto& [id, pad] : pads_) {
        const float v = static_cast<float>(SDL_GameControllerGetAxis(pad, a)) / 32767.0f;
        // The pad leaning furthest wins, with its sign kept. The clamp below is for -32768, which
        // divides to slightly less than -1.
        if (std::abs(v) > std::abs(best)) best = v;
    }
    return std::clamp(best, -1.0f, 1.0f);
}

glm::vec2 Gamepad::stick(SDL_GameControllerAxis x, SDL_GameControllerAxis y) const {
    // The pad's y grows downward; the game's forward is up.
    glm::vec2 v(axis(x), -axis(y));
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    if (len <= kDeadZone) return glm::vec2(0.0f);
    // Scaling the length rather than each axis keeps the direction: a lean of 0.6 becomes (0.6 -
    // 0.2) / 0.8 = 0.5. Corners can exceed length 1 and are capped. The return above also keeps
    // len from being zero in the division.
    const float scaled = std::min(1.0f, (len - kDeadZone) / (1.0f - kDeadZone));
    return v * (scaled / len);
}

glm::vec2 Gamepad::leftStick() const {
    return stick(SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY);
}

glm::vec2 Gamepad::rightStick() const {
    return stick(SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY);
}

bool Gamepad::trigger(SDL_GameControllerAxis a) const {
    return axis(a) > kDeadZone;
}

bool Gamepad::held(SDL_GameControllerButton b) const {
    for (const auto& [id, pad] : pads_)
        if (SDL_GameControllerGetButton(pad, b)) return true;
    return false;
}

bool Gamepad::takePressed(SDL_GameControllerButton b) {
    auto it = pressed_.find(b);
    if (it == pressed_.end() || !it->second) return false;
    it->second = false;
    return true;
}

bool Gamepad::takeDisconnected() {
    const bool was = disconnected_;
    disconnected_ = false;
    return was;
}

bool Gamepad::attachVirtual(std::string& error) {
    if (virtual_) return true;
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("no game controllers (") + SDL_GetError() + ")";
        return false;
    }
    virtualIndex_ = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    if (virtualIndex_ < 0) {
        error = std::string("no virtual pad (") + SDL_GetError() + ")";
        return false;
    }
    virtual_ = SDL_JoystickOpen(virtualIndex_);
    if (!virtual_) {
        error = std::string("the virtual pad does not open (") + SDL_GetError() + ")";
        // Undoes the attachment, so that a later call can start afresh.
        SDL_JoystickDetachVirtual(virtualIndex_);
        virtualIndex_ = -1;
        return false;
    }
    return true;
}

void Gamepad::setVirtualButton(SDL_GameControllerButton b, bool down) {
    if (virtual_) SDL_JoystickSetVirtualButton(virtual_, b, down ? 1 : 0);
}

void Gamepad::setVirtualAxis(SDL_GameControllerAxis a, float value) {
    if (!virtual_) return;
    // A trigger value of 0 gives -32768 and 1 gives 32767; a stick value of 0 gives 0.
    const bool trigger =
        a == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    // A trigger of the virtual pad spans the joystick's whole range from released to pulled.
    const float raw = trigger ? -32768.0f + std::clamp(value, 0.0f, 1.0f) * 65535.0f
                              : std::clamp(value, -1.0f, 1.0f) * 32767.0f;
    SDL_JoystickSetVirtualAxis(virtual_, a, static_cast<Sint16>(raw));
}

// Does nothing when no virtual pad is attached, so the destructor can call it regardless. The
// handle is closed before the device goes away.
void Gamepad::detachVirtual() {
    if (!virtual_) return;
    SDL_JoystickClose(virtual_);
    virtual_ = nullptr;
    // The virtual pad's index is where it stands among the joysticks now.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickIsVirtual(i)) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    virtualIndex_ = -1;
}

}  // namespace pounce::view
