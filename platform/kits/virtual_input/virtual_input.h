#pragma once
// The virtual input layer: on-screen controls mapped to named axes (raw and smoothed) and
// buttons; keys and mouse buttons pass through to the engine's own input.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input.h"
#include "engine/system.h"

namespace pounce {

class VirtualInputSystem : public System {
  public:
    // Requests from the on-screen controls (or a script), applied at the next frame start.
    void setAxis(std::string_view name, float value);
    void setButton(std::string_view name, bool down);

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

    float axisRaw(std::string_view name) const;
    // Smoothed toward the raw value; the pointer's axes ("Mouse X", "Mouse Y"...) are deltas
    // of a drag and follow it at once, so what the pointer turns turns with it.
    float axis(std::string_view name) const;
    static bool isPointerAxis(std::string_view name);
    bool button(std::string_view name) const { return read(name, held_) && find(name).held; }
    bool buttonDown(std::string_view name) const { return read(name, down_) && find(name).down; }
    bool buttonUp(std::string_view name) const { return read(name, up_) && find(name).up; }

    // Units per second at which a smoothed axis follows its raw value.
    float sensitivity = 3.0f;

    void frameStart(double unscaledDt) override;

  private:
    // An axis or button exists from its first request on; one never asked for reads as
    // nought, as an axis or button at rest does. A game has a handful of each: a short list
    // finds a name sooner than a tree.
    struct Axis {
        std::string name;
        float raw = 0.0f;
        float smooth = 0.0f;
        bool pointer = false;
    };
    struct Button {
        std::string name;
        bool held = false;
        bool down = false;  // went down in this frame
        bool up = false;    // went up in this frame
    };
    // A request holds the place of what it changes, so applying it looks nothing up. Requests
    // are applied in the order they came: a press and a release in one frame make both edges.
    struct Pending {
        bool isAxis = false;
        std::size_t index = 0;
        float value = 0.0f;
    };
    void noteRead(std::string_view name) const {
        if (recording_) reads_.names.emplace(name);
    }
    // Notes the read; false when no button is in the state asked for (most frames none is), so
    // that the name need not be looked for.
    bool read(std::string_view name, int inState) const {
        noteRead(name);
        return inState > 0;
    }
    const Button& find(std::string_view name) const;

    std::vector<Pending> pending_;
    bool recording_ = false;
    mutable Reads reads_;
    std::vector<Axis> axes_;
    std::vector<Button> buttons_;
    int held_ = 0, down_ = 0, up_ = 0;  // buttons held, gone down, gone up in this frame
};

// The game's calls into the virtual input layer.
struct VirtualInput {
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    static bool GetKey(KeyCode k);
    static bool GetKeyDown(KeyCode k);
    static bool GetMouseButton(int b);
    static bool GetMouseButtonDown(int b);
};

}  // namespace pounce
