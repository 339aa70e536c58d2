#pragma once
// Hears every change the window asks of the game, in the order and at the frame it asks it: the
// input requests the next frame samples, the widgets a person worked, the window's quit. A
// recorded session is made of these, so that it plays again without the window.
#include <string>

#include "engine/input.h"
#include "view/ui_painter.h"

namespace pounce::view {

class RequestListener {
  public:
    virtual ~RequestListener() = default;
    virtual void key(KeyCode k, bool down) = 0;
    virtual void mouseButton(int button, bool down) = 0;
    // On the virtual input layer and the engine's own input alike.
    virtual void axis(const std::string& name, float value) = 0;
    virtual void button(const std::string& name, bool down) = 0;
    // A widget worked, on the object at `objectPath`, before it runs.
    virtual void widget(const UiAction& action, const std::string& objectPath) = 0;
    virtual void quit() = 0;
    // The window is done with the frame's input.
    virtual void frameDone() = 0;
};

}  // namespace pounce::view
