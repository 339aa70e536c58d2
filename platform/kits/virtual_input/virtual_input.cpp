/*
 * Turns requests from named controls into axis and button state that stays fixed for a frame. The
 * setters only queue; frameStart clears the last frame's edges, applies the queue in order and
 * then smooths the axes. Reads look entries up by name and give zero or false for unknown ones.
 * The static calls go to the current engine's layer, and its axes and buttons read as at rest when
 * there is none.
 */
#include "kits/virtual_input/virtual_input.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace pounce {

namespace {

// The place of the entry named `name`, or the list's size when there is none.
template <class Named>
std::size_t placeOf(const std::vector<Named>& list, std::string_view name) {
    std::size_t i = 0;
    while (i < list.size() && list[i].name != name)
        ++i;
    return i;
}

}  // namespace

void VirtualInputSystem::setAxis(std::string_view name, float value) {
    const std::size_t i = placeOf(axes_, name);
    // The entry is added now, though its value waits for the next frame. The lists only grow, so a
    // place stored in a pending request stays valid.
    if (i == axes_.size()) axes_.push_back({std::string(name), 0.0f, 0.0f, isPointerAxis(name)});
    pending_.push_back({true, i, std::clamp(value, -1.0f, 1.0f)});
}

void VirtualInputSystem::setButton(std::string_view name, bool down) {
    const std::size_t i = placeOf(buttons_, name);
    if (i == buttons_.size()) buttons_.push_back({std::string(name)});
    pending_.push_back({false, i, down ? 1.0f : 0.0f});
}

bool VirtualInputSystem::isPointerAxis(std::string_view name) {
    return name.starts_with("Mouse ");
}

void VirtualInputSystem::frameStart(double unscaledDt) {
    // Emptied each frame, so the record holds only what was read since this frame began.
    if (recording_) {
        reads_.names.clear();
        reads_.keys.clear();
        reads_.mouseButtons.clear();
    }
    // The counts tell whether any button still carries an edge, which spares the loop on quiet
    // frames.
    if (down_ + up_ > 0)
        for (Button& b : buttons_)
            b.down = b.up = false;
    down_ = up_ = 0;
    for (const Pending& p : pending_) {
        if (p.isAxis) {
            // Several requests for one axis in a frame leave the last value standing.
            axes_[p.index].raw = p.value;
            continue;
        }
        Button& b = buttons_[p.index];
        // Pressing a button already held makes no new edge.
        if (p.value != 0.0f && !b.held) {
            b.held = true;
            ++held_;
            // Press, release and press again in one frame counts once, so down_ stays a number of
            // buttons, not of presses.
            if (!b.down) b.down = true, ++down_;
        }
        if (p.value == 0.0f && b.held) {
            b.held = false;
            --held_;
            if (!b.up) b.up = true, ++up_;
        }
    }
    pending_.clear();
    // At sensitivity 3 and a 0.02 second frame the step is 0.06, so an axis going from 0 to 1
    // arrives on the 17th frame, landing exactly on the target instead of passing it.
    const float step = sensitivity * static_cast<float>(unscaledDt);
    for (Axis& a : axes_) {
        const float target = a.raw;
        float& s = a.smooth;
        if (a.pointer)
            s = target;
        else
            s = std::abs(target - s) <= step ? target : s + (target > s ? step : -step);
    }
}

void VirtualInputSystem::recordReads(bool on) {
    recording_ = on;
    // Clears the record so that no old names linger once recording is off.
    if (!on) reads_ = {};
}

float VirtualInputSystem::axisRaw(std::string_view name) const {
    // Noted even when no such axis exists yet, so a control can be drawn before its first request.
    noteRead(name);
    const std::size_t i = placeOf(axes_, name);
    return i == axes_.size() ? 0.0f : axes_[i].raw;
}

float VirtualInputSystem::axis(std::string_view name) const {
    noteRead(name);
    const std::size_t i = placeOf(axes_, name);
    return i == axes_.size() ? 0.0f : axes_[i].smooth;
}

const VirtualInputSystem::Button& VirtualInputSystem::find(std::string_view name) const {
    // One shared resting button answers for unknown names, which keeps the returned reference
    // valid.
    static const Button kAtRest;
    const std::size_t i = placeOf(buttons_, name);
    return i == buttons_.size() ? kAtRest : buttons_[i];
}

namespace {
VirtualInputSystem* layer() {
    return Engine::current().system<VirtualInputSystem>();
}
}  // namespace

float VirtualInput::GetAxis(std::string_view name) {
    auto* l = layer();
    return l ? l->axis(name) : 0.0f;
}
float VirtualInput::GetAxisRaw(std::string_view name) {
    auto* l = layer();
    return l ? l->axisRaw(name) : 0.0f;
}
bool VirtualInput::GetButton(std::string_view name) {
    auto* l = layer();
    return l && l->button(name);
}
bool VirtualInput::GetButtonDown(std::string_view name) {
    auto* l = layer();
    return l && l->buttonDown(name);
}
bool VirtualInput::GetButtonUp(std::string_view name) {
    auto* l = layer();
    return l && l->buttonUp(name);
}
bool VirtualInput::GetKey(KeyCode k) {
    // The layer only notes the read; the answer comes from the engine's input, so keys work
    // without a layer too.
    if (auto* l = layer()) l->noteKeyRead(k);
    return EngineInput::GetKey(k);
}
bool VirtualInput::GetKeyDown(KeyCode k) {
    if (auto* l = layer()) l->noteKeyRead(k);
    return EngineInput::GetKeyDown(k);
}
bool VirtualInput::GetMouseButton(int b) {
    if (auto* l = layer()) l->noteMouseButtonRead(b);
    return EngineInput::GetMouseButton(b);
}
bool VirtualInput::GetMouseButtonDown(int b) {
    if (auto* l = layer()) l->noteMouseButtonRead(b);
    return EngineInput::GetMouseButtonDown(b);
}

}  // namespace pounce
