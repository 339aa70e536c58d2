#pragma once
// Keyboard, mouse and the on-screen controls, from the window to the game. Keys reach the
// engine's keyboard (the virtual input layer passes keys through); W A S D and the arrows drive
// the "Horizontal" and "Vertical" axes, Space the "Jump" button, and mouse motion "Mouse X" and
// "Mouse Y", on the virtual input layer and on the engine's own input alike. The left mouse
// button over the world is mouse button 1 and "Fire1" (attack or fire), the right one mouse
// button 0 and "Fire2", the middle one mouse button 2. Every change is a request that the next
// frame samples, so a frame sees a press exactly once.
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>

#include <SDL2/SDL_events.h>
#include <glm/vec2.hpp>

#include "engine/input.h"

namespace pounce {
class Engine;
class VirtualInputSystem;
}  // namespace pounce

namespace pounce::view {

class RequestListener;

// What the on-screen controls hold this frame.
struct TouchState {
    bool stickActive = false;
    glm::vec2 stick{0.0f};  // x right, y forward, each -1 to 1
    bool jump = false;
    bool attack = false;
    bool fire = false;
    bool run = false;
    bool aim = false;      // "Fire2" (a pad's left trigger)
    glm::vec2 look{0.0f};  // a finger's drag over the world since the last frame, in pixels
};

// The engine key a physical key stands for, if it is one the engine knows.
std::optional<KeyCode> keyForScancode(SDL_Scancode s);
SDL_Scancode scancodeForKey(KeyCode k);

class InputBridge {
  public:
    // Mouse motion in pixels per unit of "Mouse X" / "Mouse Y".
    static constexpr float kMouseUnitsPerPixel = 0.1f;

    explicit InputBridge(Engine& engine);

    // One window event; `overUi` tells whether the pointer is over a widget or a control, where
    // mouse presses belong to the UI, not to the game.
    void handle(const SDL_Event& e, bool overUi);
    // After the events of a frame: sends the changes the frame should sample.
    void flush(const TouchState& touch);
    // The window lost the keyboard or the pointer: nothing stays held.
    void releaseAll();
    // Told of every request sent from now on; null for none.
    void setListener(RequestListener* listener) { listener_ = listener; }

  private:
    void sendKey(KeyCode k, bool down);
    void sendAxis(const std::string& name, float value);
    void sendButton(const std::string& name, bool down);
    void sendMouse(int button, bool down);

    Engine& engine_;
    VirtualInputSystem* layer_;
    RequestListener* listener_ = nullptr;
    std::set<KeyCode> keyboard_;        // held on the keyboard
    std::array<bool, 3> worldMouse_{};  // left, middle, right held over the world
    glm::vec2 motion_{0.0f};            // pixels since the last flush
    std::set<KeyCode> sentKeys_;
    std::map<std::string, float> sentAxes_;
    std::map<std::string, bool> sentButtons_;
    std::array<bool, 3> sentMouse_{};
};

}  // namespace pounce::view
