#pragma once
// The window onto a running game: an SDL2 window with an OpenGL 3.3 core context, the world
// from the main camera, the scene's widgets drawn and worked with Dear ImGui, keyboard, mouse
// and on-screen controls fed to the engine and the virtual input layer. It hooks the end of
// every engine frame, whoever runs the frames (a person's play loop, the autoplay driver, a
// script): there it takes the window's events, builds the UI, draws a picture when the display
// is due one and waits to keep the frames in step with the wall clock. The game's time stays
// the fixed frame time; only the pacing looks at the clock.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/input.h"
#include "view/ui_layout.h"
#include "view/world_scene.h"

namespace pounce {
class Engine;
}

namespace pounce::view {

class RequestListener;

struct ViewOptions {
    int width = 1280;
    int height = 720;
    // Game frames run `speed` times faster than real time; 0 runs them as fast as they go.
    double speed = 1.0;
    // A picture after every frame instead of once per display refresh.
    bool renderEveryFrame = false;
    // False while a person watches: the window's input does not reach the game.
    bool interactive = true;
    std::string title = "Pounce";
    // The content folder whose recipes/ give the models and the maps' looks; empty: none, and
    // the world is drawn as its colliders.
    std::string contentDir;
    // The generated assets (icons/ of them): weapon, coin, button and kitten pictures; empty:
    // none, and the HUD draws its own glyphs.
    std::string assetDir;
    // Colliders drawn over the models (F3 switches them at any time).
    bool debugShapes = false;
    // The sun's shadows from a shadow map; soft discs under things without.
    bool shadows = true;
    // Where the window's size is remembered between runs (empty: nowhere); unless `sizeGiven`,
    // it opens at the size kept there.
    std::string sizeFile;
    bool sizeGiven = false;
    // A key pressed in the window, for the front end's own keys (whether or not the game sees
    // it); called from the end of the frame.
    std::function<void(KeyCode)> keyPressed;
    // Told of everything the window asks of the game (a recorded session); null for none.
    RequestListener* requests = nullptr;
    // Whether the front end's sound is off: the window shows a small sign while it is.
    std::function<bool()> soundMuted;
};

class View {
  public:
    // Opens the window; null with `error` set when there is no display to open it on.
    static std::unique_ptr<View> open(Engine& engine, const ViewOptions& options,
                                      std::string& error);
    ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // The person closed the window (the game is asked to quit too).
    bool closed() const;
    // Draws a picture and writes it as a PNG, with the widgets' rectangles, the on-screen
    // controls drawn and the camera as JSON beside it (FILE without its extension, plus
    // ".layout.json").
    bool screenshot(const std::string& file, std::string& error);

    // Takes the screenshot at the end of frame `frame` counted from the start of the run (the
    // first frame this view saw is 1), then asks the game to quit when `thenQuit`.
    void screenshotAtFrame(std::int64_t frame, const std::string& file, bool thenQuit);
    // Whether that screenshot was taken, and what went wrong when it failed.
    bool frameShotTaken() const;
    const std::string& frameShotError() const;
    std::int64_t framesSeen() const;

    // As of the last UI frame.
    const UiLayout& layout() const;
    const WorldFrame& world() const;
    std::int64_t picturesDrawn() const;

    // Window events as the window system sends them, from the end of the next frame on: a
    // click at the middle of the widget drawn for that object (false with `error` when none
    // is; the release a frame later), a drag from its middle by `by` pixels (over four frames),
    // a key, a mouse button at the pointer, the pointer moving.
    bool pushClick(const std::string& path, std::string& error);
    bool pushDrag(const std::string& path, glm::vec2 by, std::string& error);
    void pushKey(KeyCode key, bool down);
    void pushMouseButton(int sdlButton, bool down);
    void pushPointer(glm::vec2 to);
    // A finger of the touch screen going down, moving or up at pixel `at` (ids as SDL's).
    enum class FingerMove { Down, Move, Up };
    void pushFinger(FingerMove move, std::int64_t finger, glm::vec2 at);
    // A virtual game controller, as a test holds one: attached (false with `error` when SDL
    // has none), its buttons ("a", "b", "x", "y", "start", "dpup"...) and axes ("leftx",
    // "lefty", "rightx", "righty", "lefttrigger", "righttrigger"; -1 to 1) set, detached. The
    // window sees each change at the end of the next frame; false for a name SDL does not know.
    bool padAttach(std::string& error);
    bool padButton(const std::string& name, bool down);
    bool padAxis(const std::string& name, float value);
    void padDetach();
    // The widget a pad's D-pad has the focus on ("" for none).
    std::string padFocus() const;

    // Called by the engine at the end of each frame.
    void frameEnded();

    struct Impl;

  private:
    explicit View(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace pounce::view
