#pragma once
// The small hands and eyes every part of the autoplay driver shares: finding objects in the
// running scene, reading labels, pressing buttons, waiting for scenes and dialogs, saying what
// the player does, and ending the run when the road cannot go on.
#include <iosfwd>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/ui.h"

namespace pounce::app {

class Session;
struct RunTally;

namespace road {

// How long a person looks at a screen before the next press: long enough for panels to play
// their in-animations.
inline constexpr double kGlance = 0.5;
// A scene change asked for by a button must have happened by then.
inline constexpr double kSceneChangeLimit = 15.0;

class Toolkit {
  public:
    Toolkit(Session& session, std::ostream& out, std::ostream* err, RunTally& tally);

    Engine& engine() const { return e_; }
    RunTally& tally() const { return tally_; }
    // The run's exit status so far: 0 while the road goes on.
    int code() const { return code_; }

    std::string sceneName() const;
    GameObject* find(const std::string& path) const;
    // The text of the label at `path`, "?" without one.
    std::string labelText(const std::string& path) const;
    bool shown(const std::string& path) const;
    int balance() const;

    // A label that is a whole number and nothing else.
    static std::optional<int> number(const std::string& s);
    // The last whole number in a label ("BUY 500", "REQUIRED COINS: 800").
    static std::optional<int> lastNumber(const std::string& s);

    // Presses the button at `path`; false, ending the run, when there is none or it refuses.
    bool press(const std::string& path, bool narrate = true);
    bool pressButton(Button& b, bool narrate = true);
    // The button whose click the scene binds to `component`.`handler`, below `within` when
    // given (the dialog a button sits in), shown ones only when asked.
    Button* boundButton(const std::string& component, const std::string& handler, bool shownOnly,
                        GameObject* within = nullptr) const;
    // The same, waited for up to `seconds` while the scene stays.
    Button* awaitButton(const std::string& component, const std::string& handler, double seconds);

    void glance();
    // Waits for the scene a press asked for; ends the run when it never comes.
    void leaveScene();

    // Runs frames until `done` holds or `seconds` of game time have passed.
    template <class Done>
    void waitFor(Done done, double seconds) {
        const double until = e_.time().time + seconds;
        while (!done() && e_.time().time < until && e_.time().timeScale > 0.0)
            e_.frame();
    }

    // The first component of type T in the running scene, or null.
    template <class T>
    T* firstInScene() const {
        T* found = nullptr;
        if (Scene* s = e_.scenes().activeScene())
            s->forEachObject([&](GameObject& o) {
                if (!found) found = o.getComponent<T>();
            });
        return found;
    }

    // One line of the player's narration.
    void say(const std::string& line);
    // False, ending the run, once a scene has failed to load: its content is bad.
    bool contentLoads();
    // Ends the run: the road cannot go on. Always false.
    bool stuck(const std::string& why);
    // Ends the run: the game itself ended it. Returns the exit status.
    int endedEarly(const std::string& why);

  private:
    Session& session_;
    Engine& e_;
    std::ostream& out_;
    std::ostream* err_;
    RunTally& tally_;
    int code_ = 0;
};

}  // namespace road
}  // namespace pounce::app
