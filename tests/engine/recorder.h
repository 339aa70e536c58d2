/*
 * Turns lifecycle callbacks and the two handlers into "label:event" lines in one list shared by
 * the whole process. Tests compare positions in that list to check call order across objects.
 * Nothing here empties it, so a test that reads it must clear it first.
 */
#pragma once
// A component that writes each lifecycle call to a shared journal, for order tests.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/registry.h"

namespace pounce::testing {

inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

class Recorder : public Component {
  public:
    std::string label = "r";
    int updates = 0;
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void update() override {
        ++updates;
        note("update");
    }
    void fixedUpdate() override { note("fixed"); }
    void lateUpdate() override { note("late"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    void Poke() { note("poke"); }
    void Say(std::string s) { note("say " + s); }
    static void describe(TypeBuilder<Recorder>& t) {
        t.field("label", &Recorder::label)
            .handler("Poke", &Recorder::Poke)
            .handler("Say", &Recorder::Say);
    }

  private:
    // The label is read at call time, so lines noted before a label is set start with "r:".
    void note(const std::string& what) { journal().push_back(label + ":" + what); }
};

inline void registerRecorder() {
    Registry::instance().add<Recorder>("Recorder");
}

}  // namespace pounce::testing
