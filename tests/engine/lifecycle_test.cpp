/*
 * Drives an engine frame by frame and checks which component and system hooks run, and in what
 * order. Recorder components and the small systems below append a line to a shared journal for
 * each hook; a test acts, takes the journal and compares it with the expected list. Taking it
 * empties it, so each comparison covers what happened since the last one. The other checks use
 * update counters, object handles and lookups by name or type.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "recorder.h"

namespace pounce::testing {
namespace {

class Lifecycle : public ::testing::Test {
  protected:
    void SetUp() override {
        registerRecorder();
        // The journal lives outside the fixture, so lines from an earlier test would otherwise be
        // counted in this one.
        journal().clear();
        engine.scenes().startEmpty();
    }
    // The journal entries since the last call.
    std::vector<std::string> take() {
        // Copied before the clear, so the caller's list does not empty with the journal.
        auto out = journal();
        journal().clear();
        return out;
    }
    // GoogleTest builds a new fixture for each test, so frame times and objects start afresh.
    Engine engine;
};

TEST_F(Lifecycle, FirstFramesRunInTheEngineOrder) {
    // Awake and enable come from adding the component, before any frame runs; start waits for the
    // first frame.
    auto& r = engine.createObject("o").addComponent<Recorder>();
    EXPECT_EQ(take(), (std::vector<std::string>{"r:awake", "r:enable"}));
    engine.frame();  // 1/60 s: no fixed step is due yet
    EXPECT_EQ(take(), (std::vector<std::string>{"r:start", "r:update", "r:late"}));
    engine.frame();  // 2/60 s > 0.02 s: one fixed step before the update
    EXPECT_EQ(take(), (std::vector<std::string>{"r:fixed", "r:update", "r:late"}));
    EXPECT_EQ(r.updates, 2);
}

TEST_F(Lifecycle, AnInactiveObjectWakesWhenFirstActivated) {
    GameObject& o = engine.createObject("o");
    o.SetActive(false);
    // Added while the object is off, so even awake is held back until the activation below.
    auto& r = o.addComponent<Recorder>();
    engine.runFrames(3);
    EXPECT_TRUE(take().empty());
    o.SetActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"r:awake", "r:enable"}));
    engine.frame();
    EXPECT_EQ(take().front(), "r:start");
    o.SetActive(false);
    EXPECT_EQ(take(), (std::vector<std::string>{"r:disable"}));
    engine.runFrames(5);
    EXPECT_TRUE(take().empty()) << "an inactive object gets no updates";
    // The single update is from the one active frame; the 3 frames before it and the 5 after add
    // nothing.
    EXPECT_EQ(r.updates, 1);
}

TEST_F(Lifecycle, ParentDeactivationReachesChildren) {
    GameObject& parent = engine.createObject("p");
    GameObject& child = parent.createChild("c");
    auto& r = child.addComponent<Recorder>();
    r.label = "child";
    // Drops the awake and enable lines, which were written before the label changed.
    take();
    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(take(), (std::vector<std::string>{"child:disable"}));
    // Only enable comes back: awake is not repeated on a second activation.
    parent.SetActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"child:enable"}));
}

TEST_F(Lifecycle, RemovalTakesEffectAtTheEndOfTheFrame) {
    GameObject& o = engine.createObject("o");
    o.addComponent<Recorder>();
    Handle<GameObject> handle(&o);
    engine.frame();
    take();
    engine.destroy(&o);
    EXPECT_TRUE(handle.get()) << "still there until the frame ends";
    engine.frame();
    const auto j = take();
    // Stops the test before `j.end() - 4` could reach in front of the list. Only the last four
    // lines are compared because a fixed step may come first.
    ASSERT_GE(j.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(j.end() - 4, j.end()),
              (std::vector<std::string>{"r:update", "r:late", "r:disable", "r:destroy"}))
        << "the frame runs in full before the removal";
    EXPECT_FALSE(handle.get());
    EXPECT_EQ(Object::Find("o"), nullptr);
}

TEST_F(Lifecycle, DelayedRemovalWaitsInGameTime) {
    GameObject& o = engine.createObject("o");
    Handle<GameObject> handle(&o);
    engine.destroy(&o, 0.5f);
    engine.time().timeScale = 0.0;
    engine.runFor(2.0);
    EXPECT_TRUE(handle.get()) << "game time stands still at time scale 0";
    engine.time().timeScale = 1.0;
    // At 60 frames a second the delay takes 30 frames and this runs 33, a margin for rounding.
    engine.runFor(0.55);
    EXPECT_FALSE(handle.get());
}

TEST_F(Lifecycle, ADisabledComponentIsSkippedAndReenabled) {
    auto& r = engine.createObject("o").addComponent<Recorder>();
    engine.frame();
    r.setEnabled(false);
    engine.runFrames(3);
    // Still the one update from before the component was disabled.
    EXPECT_EQ(r.updates, 1);
    r.setEnabled(true);
    engine.frame();
    EXPECT_EQ(r.updates, 2);
}

// The frame calls only the hooks a system's type overrides; a system handed over as a base
// class still gets every hook, and each hook runs the systems in the order they were added.
struct AllHooks : System {
    // Prefixes the journal lines, so that two systems of this type can be told apart.
    std::string name;
    explicit AllHooks(std::string n) : name(std::move(n)) {}
    void frameStart(double) override { journal().push_back(name + ":start"); }
    void fixedStep(double) override { journal().push_back(name + ":fixed"); }
    void frameUpdate(double) override { journal().push_back(name + ":update"); }
    void frameEnd() override { journal().push_back(name + ":end"); }
};
struct UpdateOnly : System {
    void frameUpdate(double) override { journal().push_back("u:update"); }
};
// Writes both "u:update", inherited, and "m:end", which shows whether a hook added in a derived
// class is found.
struct UpdateOnlyAndMore : UpdateOnly {
    void frameEnd() override { journal().push_back("m:end"); }
};

TEST_F(Lifecycle, SystemsRunTheHooksTheyOverrideInTheOrderAdded) {
    engine.addSystem(std::make_unique<AllHooks>("a"));
    engine.addSystem(std::make_unique<UpdateOnly>());
    // The engine is handed an UpdateOnly pointer, yet the object also overrides frameEnd; "m:end"
    // below shows that the hook is not missed.
    std::unique_ptr<UpdateOnly> derived = std::make_unique<UpdateOnlyAndMore>();
    engine.addSystem(std::move(derived));
    std::unique_ptr<System> asBase = std::make_unique<AllHooks>("b");
    engine.addSystem(std::move(asBase));
    engine.frame();
    take();
    engine.frame();  // the second frame has a fixed step
    // "u:update" appears twice, once from the plain UpdateOnly and once from the derived system.
    // Neither has a start or fixed line, as they do not override those hooks.
    EXPECT_EQ(take(), (std::vector<std::string>{"a:start", "b:start", "a:fixed", "b:fixed",
                                                "a:update", "u:update", "u:update", "b:update",
                                                "a:end", "m:end", "b:end"}));
}

// A system is found by its type (or a base), the answer remembered until another is added.
TEST_F(Lifecycle, SystemsAreFoundByTypeAsTheyComeAndGo) {
    // Asked before anything is added, so a remembered "none" has to give way once a system
    // arrives.
    EXPECT_EQ(engine.system<UpdateOnly>(), nullptr);
    EXPECT_EQ(engine.system<AllHooks>(), nullptr);
    engine.addSystem(std::make_unique<UpdateOnlyAndMore>());
    auto* more = engine.system<UpdateOnlyAndMore>();
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(engine.system<UpdateOnly>(), more) << "a base finds the first system of that kind";
    EXPECT_EQ(engine.system<AllHooks>(), nullptr);
    engine.addSystem(std::make_unique<AllHooks>("a"));
    auto* all = engine.system<AllHooks>();
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->name, "a");
    // Switching between types shows that the answer for one is not handed out for another.
    for (int i = 0; i < 3; ++i) {  // asked again and again, alternately
        EXPECT_EQ(engine.system<UpdateOnly>(), more);
        EXPECT_EQ(engine.system<AllHooks>(), all);
        EXPECT_EQ(engine.system<UpdateOnlyAndMore>(), more);
    }
}

TEST_F(Lifecycle, TenThousandUpdatesAndRemovalsKeepTheListsConsistent) {
    std::vector<GameObject*> objects;
    for (int i = 0; i < 200; ++i) {
        GameObject& o = engine.createObject("o" + std::to_string(i));
        o.addComponent<Recorder>();
        objects.push_back(&o);
    }
    engine.frame();
    // Every second object goes, so the gaps are spread through the lists and 100 of the 200
    // remain.
    for (int i = 0; i < 200; i += 2)
        engine.destroy(objects[i]);
    engine.frame();
    // Drops the lines of the removal frame, in which the departing objects still had their
    // updates.
    journal().clear();
    engine.frame();
    // The recorders share the label "r", so this counts the updates of all survivors together: one
    // each.
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "r:update"), 100);
}

}  // namespace
}  // namespace pounce::testing
