#pragma once
// Engine keyboard, mouse buttons, axes and buttons. Changes requested between frames take effect
// when the next frame samples input, so "went down this frame" is exact.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pounce {

enum class KeyCode {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Return,
    Escape,
    Tab,
    Backspace,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow
};

std::optional<KeyCode> keyFromName(const std::string& name);
const char* keyName(KeyCode k);

class Input {
  public:
    // Requests, applied at the next sample.
    void setKey(KeyCode k, bool down);
    void setMouseButton(int button, bool down);
    void setAxis(const std::string& name, float value);
    void setButton(const std::string& name, bool down);

    // Called by the engine at the start of a frame.
    void sample();

    bool key(KeyCode k) const { return held_.count(k) != 0; }
    bool keyDown(KeyCode k) const { return wentDown_.count(k) != 0; }
    bool keyUp(KeyCode k) const { return wentUp_.count(k) != 0; }
    bool mouseButton(int b) const { return validButton(b) && mouse_[b]; }
    bool mouseButtonDown(int b) const { return validButton(b) && mouseDown_[b]; }
    bool mouseButtonUp(int b) const { return validButton(b) && mouseUp_[b]; }
    float axis(const std::string& name) const;
    bool button(const std::string& name) const;
    bool buttonDown(const std::string& name) const;
    bool buttonUp(const std::string& name) const;

  private:
    static bool validButton(int b) { return b >= 0 && b < 3; }
    struct Pending {
        enum Kind { Key, Mouse, Axis, Button } kind;
        int code;
        std::string name;
        float value;
    };
    std::vector<Pending> pending_;
    std::set<KeyCode> held_, wentDown_, wentUp_;
    bool mouse_[3] = {}, mouseDown_[3] = {}, mouseUp_[3] = {};
    std::map<std::string, float> axes_;
    std::set<std::string> buttons_, buttonsDown_, buttonsUp_;
};

// The game's view of the engine's input.
struct EngineInput {
    static bool GetKey(KeyCode k);
    static bool GetKeyDown(KeyCode k);
    static bool GetKeyUp(KeyCode k);
    static bool GetMouseButton(int b);
    static bool GetMouseButtonDown(int b);
    static float GetAxis(const std::string& name);
    static bool GetButton(const std::string& name);
    static bool GetButtonDown(const std::string& name);
};

}  // namespace pounce
