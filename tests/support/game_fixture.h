#pragma once
// A running game for tests: the engine with the whole platform installed, every type
// registered, and scenes written inline in a few lines of JSON.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"

namespace pounce::testing {

class GameFixture : public ::testing::Test {
  protected:
    void SetUp() override { restart(); }

    // A fresh engine (in-memory store unless a path is given) on the project's content.
    void restart(const std::string& prefsPath = ":memory:", std::uint64_t seed = 1);
    // Compiles `json` ({"objects": [...]}) as a scene named `name` and makes it the running
    // scene; fails the test with the loader's message when the content is bad.
    Scene& loadInline(const std::string& json, const std::string& name = "Test");
    // Starts a scene of the project's build by name.
    Scene& loadBuilt(const std::string& name);

    Engine& engine() { return *engine_; }
    GameObject* find(const std::string& path);
    template <class T>
    T* first() {
        T* found = nullptr;
        engine_->scenes().activeScene()->forEachObject([&](GameObject& o) {
            if (!found) found = o.getComponent<T>();
        });
        return found;
    }
    void frames(int n) { engine_->runFrames(n); }
    void seconds(double s) { engine_->runFor(s); }
    // How many log lines are `line`; whether one begins with `prefix`.
    int logCount(const std::string& line) const;
    bool loggedStart(const std::string& prefix) const;

    std::unique_ptr<Engine> engine_;
};

}  // namespace pounce::testing
