#pragma once
// The virtual input layer: on-screen controls mapped to named axes (raw and smoothed) and
// buttons; keys and mouse buttons pass through to the engine's own input.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/system.h"

namespace pounce {

class VirtualInputSystem : public System {
  public:
    // Requests from the on-screen controls (or a script), applied at the next frame start.
    void setAxis(const std::string& name, float value);
    void setButton(const std::string& name, bool down);

    // What the game asked of the layer since the frame began: the axes and buttons it read, and
    // the keys and mouse buttons it read through the layer. On-screen controls are drawn for
    // these: a stick where something steers, a button where something listens to it. Only a
    // window that draws such controls asks for the record: every read of a headless run would
    // otherwise pay a set insert.
    struct Reads {
        std::set<std::string> names;  // axes and buttons
        std::set<KeyCode> keys;
        std::set<int> mouseButtons;
    };
    void recordReads(bool on);
    const Reads& readsThisFrame() const { return reads_; }
    void noteKeyRead(KeyCode k) {
        if (recording_) reads_.keys.insert(k);
    }
    void noteMouseButtonRead(int b) {
        if (recording_) reads_.mouseButtons.insert(b);
    }

    float axisRaw(const std::string& name) const;
    // Smoothed toward the raw value; the pointer's axes ("Mouse X", "Mouse Y"...) are deltas
    // of a drag and follow it at once, so what the pointer turns turns with it.
    float axis(const std::string& name) const;
    static bool isPointerAxis(const std::string& name);
    bool button(const std::string& name) const { return read(name, held_); }
    bool buttonDown(const std::string& name) const { return read(name, down_); }
    bool buttonUp(const std::string& name) const { return read(name, up_); }

    // Units per second at which a smoothed axis follows its raw value.
    float sensitivity = 3.0f;

    void frameStart(double unscaledDt) override;

  private:
    struct Pending {
        bool isAxis;
        std::string name;
        float value;
    };
    void noteRead(const std::string& name) const {
        if (recording_) reads_.names.insert(name);
    }
    bool read(const std::string& name, const std::set<std::string>& in) const {
        noteRead(name);
        return in.count(name) != 0;
    }

    std::vector<Pending> pending_;
    bool recording_ = false;
    mutable Reads reads_;
    std::map<std::string, float> raw_, smooth_;
    std::set<std::string> held_, down_, up_;
};

// The game's calls into the virtual input layer.
struct VirtualInput {
    static float GetAxis(const std::string& name);
    static float GetAxisRaw(const std::string& name);
    static bool GetButton(const std::string& name);
    static bool GetButtonDown(const std::string& name);
    static bool GetButtonUp(const std::string& name);
    static bool GetKey(KeyCode k);
    static bool GetKeyDown(KeyCode k);
    static bool GetMouseButton(int b);
    static bool GetMouseButtonDown(int b);
};

}  // namespace pounce
