// An animator's parameters by name, as scripts read them, and the state machines of the
// animator descriptions.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/animation.h"
#include "engine/content.h"
#include "engine/engine.h"
#include "engine/engine_types.h"
#include "engine/scene_manager.h"

namespace pounce {
namespace {

TEST(Animator, ParametersReadByNameThoughSetById) {
    registerEngineTypes();
    Engine engine;
    engine.scenes().startEmpty();
    auto& a = engine.createObject("Kitten").addComponent<Animator>();
    const int jump = Animator::StringToHash("Jump");
    a.SetFloat("Speed", 0.5f);
    a.SetFloat(Animator::StringToHash("Direction"), -1.0f);
    a.SetTrigger(jump);
    a.SetTrigger(jump);
    a.SetFloat(12345, 2.0f);  // an id no name was hashed to

    const Value floats = a.typeInfo()->field("floats")->get(a);
    ASSERT_TRUE(floats.isRecord());
    // An id without a known name is shown as # and its number. The keys come out in text order,
    // with # before the letters, not in the order they were set.
    EXPECT_EQ(floats.toString(), "{#12345: 2, Direction: -1, Speed: 0.5}");
    EXPECT_EQ(floats.asRecord().find("Speed")->asNumber(), 0.5);
    EXPECT_EQ(floats.asRecord().find("Jump"), nullptr);
    const Value triggers = a.typeInfo()->field("triggers")->get(a);
    // Two SetTrigger calls read back as 2, so the field gives a count and not a flag.
    EXPECT_EQ(triggers.asRecord().find("Jump")->asInt(), 2);
    // The field can't be written, even with the record it has just returned.
    EXPECT_FALSE(a.typeInfo()->field("floats")->set(a, floats));
}

// A content folder of two clips and one animator, whose entry `animator` replaces.
std::string loadAnimator(const std::string& animator) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "pounce_animators";
    std::filesystem::create_directories(dir / "assets");
    std::ofstream(dir / "build.json") << R"({"scenes": ["X"]})";
    std::ofstream(dir / "assets.json")
        << R"({"animations": {"z_idle": {"length": 1, "loop": true}, "z_death": {"length": 1.5}}})";
    std::ofstream(dir / "assets" / "animators.json")
        << R"({"animators": {"zombie": )" << animator << "}}";
    EngineOptions o;
    o.contentDir = dir;
    Engine engine(o);
    auto error = engine.scenes().loadIndex();
    return error ? error->message : "";
}

TEST(Animator, BadDescriptionsNameTheFileAndTheField) {
    const std::string good = R"({"entry": "idle",
        "states": {"idle": {"clip": "z_idle"}, "death": {"clip": "z_death"}},
        "transitions": [{"from": "idle", "to": "death", "trigger": "Death"}]})";
    ASSERT_EQ(loadAnimator(good), "");

    const char* const bad[][2] = {
        {R"({"entry": "idle", "states": {"idle": {"clip": "z_walk"}}})",
         "animators.json: animators.zombie.states.idle.clip: no animation clip named \"z_walk\""},
        {R"({"entry": "run", "states": {"idle": {"clip": "z_idle"}}})",
         "animators.json: animators.zombie.entry: no state named \"run\""},
        {R"({"states": {"idle": {"clip": "z_idle"}}})", "animators.zombie.entry: names the state"},
        {R"({"entry": "idle", "states": {}})", "animators.zombie.states: maps state names"},
        {R"({"entry": "idle", "states": {"idle": "z_idle"}})",
         "animators.zombie.states.idle: is {\"clip\": name}"},
        {R"({"entry": "idle", "states": {"idle": {"clip": "z_idle"}},
             "transitions": [{"from": "idle", "to": "dead", "trigger": "Death"}]})",
         "animators.zombie.transitions[0].to: no state named \"dead\""},
        {R"({"entry": "idle", "states": {"idle": {"clip": "z_idle"}},
             "transitions": [{"from": ["idle", "walk"], "to": "idle", "atEnd": true}]})",
         "animators.zombie.transitions[0].from: no state named \"walk\""},
        {R"({"entry": "idle", "states": {"idle": {"clip": "z_idle"}},
             "transitions": [{"from": "idle", "to": "idle"}]})",
         "animators.zombie.transitions[0]: needs a trigger, a float test"},
        {R"({"entry": "idle", "states": {"idle": {"clip": "z_idle"}},
             "transitions": [{"to": "idle", "atEnd": true}]})",
         "animators.zombie.transitions[0].from: is missing"},
        {R"({"entry": "idle", "states": {"idle": {"clip": "z_idle"}},
             "transitions": [{"from": "idle", "to": "idle", "above": {"Speed": "fast"}}]})",
         "animators.zombie.transitions[0].above.Speed: must be a finite number"},
        {R"({"entry": "idle", "states": {"idle": {"clip": "z_idle"}}, "layers": 2})",
         "animators.zombie: unknown field \"layers\""},
    };
    for (const auto& [animator, says] : bad) {
        const std::string message = loadAnimator(animator);
        EXPECT_NE(message.find(says), std::string::npos) << animator << "\ngot: " << message;
    }
}

// A death that ends no transition leaves: the state stays, its clip held on the last pose, and
// a trigger set before the state can take it is used up only by the transition it fires.
TEST(Animator, TriggersAreUsedUpAndAClipThatDoesNotLoopHoldsItsLastPose) {
    registerEngineTypes();
    Engine engine;
    engine.scenes().startEmpty();
    const AnimationClip idle("z_idle", 1.0f, true), death("z_death", 1.5f, false);
    AnimatorController zombie("zombie");
    zombie.states = {{"idle", "z_idle", &idle}, {"death", "z_death", &death}};
    zombie.transitions = {{{0}, 1, "Death", {}, false}};
    auto& a = engine.createObject("Zombie").addComponent<Animator>();
    a.controller = &zombie;
    engine.runFrames(2);
    EXPECT_EQ(a.state(), "idle");
    a.SetTrigger("Death");
    a.SetTrigger("Hit");  // no transition takes it: it stays set
    engine.runFrames(1);
    EXPECT_EQ(a.state(), "death");
    EXPECT_FALSE(a.GetTrigger(Animator::StringToHash("Death")));
    EXPECT_TRUE(a.GetTrigger(Animator::StringToHash("Hit")));
    engine.runFrames(150);
    EXPECT_EQ(a.state(), "death");
    EXPECT_GT(a.stateTime(), 2.4f);
    EXPECT_EQ(a.shownClip(), &death);
    EXPECT_FLOAT_EQ(a.clipTime(), 1.5f);
}

// A controller set or swapped while the game runs (a script may) starts at its own entry on the
// next frame; until then the animator is in none of its states rather than in one it lacks.
TEST(Animator, AControllerSetLaterStartsAtItsEntry) {
    registerEngineTypes();
    Engine engine;
    engine.scenes().startEmpty();
    const AnimationClip idle("z_idle", 1.0f, true), death("z_death", 1.5f, false);
    AnimatorController zombie("zombie"), corpse("corpse");
    zombie.states = {{"idle", "z_idle", &idle}, {"death", "z_death", &death}};
    zombie.transitions = {{{0}, 1, "Death", {}, false}};
    corpse.states = {{"lying", "z_death", &death}};
    auto& a = engine.createObject("Zombie").addComponent<Animator>();
    engine.runFrames(2);
    EXPECT_EQ(a.state(), "");
    a.controller = &zombie;
    engine.runFrames(1);
    EXPECT_EQ(a.state(), "idle");
    a.SetTrigger("Death");
    engine.runFrames(1);
    ASSERT_EQ(a.state(), "death");  // the second state: none such in the corpse's machine
    a.controller = &corpse;
    EXPECT_EQ(a.state(), "");
    EXPECT_EQ(a.shownClip(), nullptr);
    engine.runFrames(1);
    EXPECT_EQ(a.state(), "lying");
    a.controller = nullptr;
    engine.runFrames(1);
    EXPECT_EQ(a.state(), "");
}

}  // namespace
}  // namespace pounce
