/*
 * Turns requests from on-screen controls into axis and button state that stays fixed for a whole
 * frame. The setters only append to a queue; frameStart replays it, works out press and release
 * edges, and then moves the smoothed axes. The static VirtualInput calls look up the current
 * engine's system and give 0 or false for axes and buttons when there is none, while keys and
 * mouse buttons are answered by EngineInput either way.
 */
#include "kits/virtual_input/virtual_input.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace pounce {

void VirtualInputSystem::setAxis(const std::string& name, float value) {
    pending_.push_back({true, name, std::clamp(value, -1.0f, 1.0f)});
}

void VirtualInputSystem::setButton(const std::string& name, bool down) {
    pending_.push_back({false, name, down ? 1.0f : 0.0f});
}

bool VirtualInputSystem::isPointerAxis(const std::string& name) {
    return name.rfind("Mouse ", 0) == 0;
}

void VirtualInputSystem::frameStart(double unscaledDt) {
    if (recording_) {
        reads_.names.clear();
        reads_.keys.clear();
        reads_.mouseButtons.clear();
    }
    down_.clear();
    up_.clear();
    // Order matters: an unheld button pressed and released within one frame ends up in both down_
    // and up_, but not in held_.
    for (const Pending& p : pending_) {
        if (p.isAxis) {
            raw_[p.name] = p.value;
            continue;
        }
        // insert and erase report whether held_ changed, so repeating a press or releasing an
        // unheld button makes no new edge.
        if (p.value != 0.0f && held_.insert(p.name).second) down_.insert(p.name);
        if (p.value == 0.0f && held_.erase(p.name)) up_.insert(p.name);
    }
    pending_.clear();
    // With sensitivity 3 and a 0.1 s frame the step is 0.3: an axis going from 0 to 1 reads 0.3,
    // 0.6, 0.9, then lands on 1 without overshooting.
    const float step = sensitivity * static_cast<float>(unscaledDt);
    for (const auto& [name, target] : raw_) {
        float& s = smooth_[name];
        if (isPointerAxis(name))
            s = target;
        else
            s = std::abs(target - s) <= step ? target : s + (target > s ? step : -step);
    }
}

void VirtualInputSystem::recordReads(bool on) {
    recording_ = on;
    if (!on) reads_ = {};
}

float VirtualInputSystem::axisRaw(const std::string& name) const {
    noteRead(name);
    // An axis that was never set reads 0, and asking for it adds no entry.
    auto it = raw_.find(name);
    return it == raw_.end() ? 0.0f : it->second;
}

float VirtualInputSystem::axis(const std::string& name) const {
    noteRead(name);
    auto it = smooth_.find(name);
    return it == smooth_.end() ? 0.0f : it->second;
}

namespace {
VirtualInputSystem* layer() {
    return Engine::current().system<VirtualInputSystem>();
}
}  // namespace

float VirtualInput::GetAxis(const std::string& name) {
    auto* l = layer();
    return l ? l->axis(name) : 0.0f;
}
float VirtualInput::GetAxisRaw(const std::string& name) {
    auto* l = layer();
    return l ? l->axisRaw(name) : 0.0f;
}
bool VirtualInput::GetButton(const std::string& name) {
    auto* l = layer();
    return l && l->button(name);
}
bool VirtualInput::GetButtonDown(const std::string& name) {
    auto* l = layer();
    return l && l->buttonDown(name);
}
bool VirtualInput::GetButtonUp(const std::string& name) {
    auto* l = layer();
    return l && l->buttonUp(name);
}
bool VirtualInput::GetKey(KeyCode k) {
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
