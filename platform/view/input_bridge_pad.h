#pragma once
// Game controllers, through SDL's game controller API: what the pads hold and what went down
// since the last frame. Pads connected at any time work at once; a pad let go of is told once,
// so the window can pause the level. A virtual pad (SDL's virtual joystick) stands in for a
// real one in tests.
#include <map>
#include <string>

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>
#include <glm/vec2.hpp>

namespace pounce::view {

class Gamepad {
  public:
    // How far a stick must lean before it counts, of its full reach.
    static constexpr float kDeadZone = 0.2f;

    Gamepad() = default;
    ~Gamepad();
    Gamepad(const Gamepad&) = delete;
    Gamepad& operator=(const Gamepad&) = delete;

    void handle(const SDL_Event& e);

    bool connected() const { return !pads_.empty(); }
    // A stick, x right and y up, -1 to 1, zero inside the dead zone (the rest scaled to start
    // from 0 at its edge).
    glm::vec2 leftStick() const;
    glm::vec2 rightStick() const;
    // A trigger pulled past the dead zone.
    bool trigger(SDL_GameControllerAxis axis) const;
    bool held(SDL_GameControllerButton b) const;
    // Went down since the last call of takePressed for that button.
    bool takePressed(SDL_GameControllerButton b);
    // A pad was let go of since the last call.
    bool takeDisconnected();

    // The virtual pad for tests: attached, its buttons and axes (-1 to 1) set, detached.
    bool attachVirtual(std::string& error);
    void setVirtualButton(SDL_GameControllerButton b, bool down);
    void setVirtualAxis(SDL_GameControllerAxis a, float value);
    void detachVirtual();

  private:
    float axis(SDL_GameControllerAxis a) const;
    glm::vec2 stick(SDL_GameControllerAxis x, SDL_GameControllerAxis y) const;

    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    std::map<int, bool> pressed_;  // by button, since it was last taken
    bool disconnected_ = false;
    int virtualIndex_ = -1;
    SDL_Joystick* virtual_ = nullptr;
};

}  // namespace pounce::view
