// Hostages: following the hero, standing idle near it, and the pick-up zone.
#include <string>

#include <gtest/gtest.h>

#include "engine/animation.h"
#include "game/level/follow_player.h"
#include "game/level/trigger_hostage.h"
#include "level_test_support.h"
#include "navigation/nav_mesh_agent.h"
#include "physics/collider.h"

namespace pounce::testing {
namespace {

using game::ControllerHostage;
using game::followPlayer;
using game::TriggerHostage;

// One hostage and one hero, for watching followPlayer through what it does to the clip, the agent
// and the facing. The hero has no components, so it moves only when a test moves it.
class Hostages : public LevelFixture {
  protected:
    // A hostage at the origin and the hero `distance` ahead of it, on a walkable ground.
    void place(float distance) {
        // The agent needs the ground's NavMeshSettings to have something to walk on. The Animation
        // starts with a null clip, so a name from clip() means that followPlayer has played
        // something.
        loadInline(R"({"objects": [
          {"name": "Ground", "components": [
            {"type": "GroundCollider", "size": [60, 0, 60]}, {"type": "NavMeshSettings"}]},
          {"name": "Hero", "tag": "Player", "position": [0, 0, )" +
                   std::to_string(distance) + R"(]},
          {"name": "Hostage", "tag": "Hostage", "components": [
            {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
            {"type": "Animation", "clip": null, "clips": ["hostage_idle", "hostage_walk"]},
            {"type": "NavMeshAgent", "radius": 0.4},
            {"type": "followPlayer", "walk": "hostage_walk", "idle": "hostage_idle",
             "nav": "Hostage"},
            {"type": "ControllerHostage", "enabled": false}]}
        ]})");
    }
    GameObject& hostage() { return *find("Hostage"); }
    GameObject& hero() { return *find("Hero"); }
    NavMeshAgent& agent() { return *hostage().getComponent<NavMeshAgent>(); }
    // Empty until a clip has been played.
    std::string clip() { return hostage().getComponent<Animation>()->currentName(); }
};

// followPlayer spends its first frame looking up the hero and starts to act in the second, so the
// other tests run at least two frames before they check its behaviour.
TEST_F(Hostages, TheFirstFrameOnlyFindsTheHero) {
    place(10.0f);
    const glm::quat facing = hostage().transform().rotation();
    frames(1);
    auto& follow = *hostage().getComponent<followPlayer>();
    EXPECT_EQ(follow.Player, &hero());
    EXPECT_EQ(clip(), "");
    EXPECT_FALSE(agent().hasPath());
    EXPECT_EQ(hostage().transform().rotation(), facing) << "it does not turn yet";
    frames(1);
    EXPECT_EQ(clip(), "hostage_walk");
    EXPECT_TRUE(agent().hasPath());
}

// The limit includes 4 itself: at 4.0 the hostage idles, at 4.01 it walks. Two frames are enough,
// one to find the hero and one to choose.
TEST_F(Hostages, WithinFourUnitsItIdlesWithItsAgentOff) {
    struct Case {
        float distance;
        const char* clip;
        bool agentOn;
    };
    for (const Case c : {Case{4.0f, "hostage_idle", false}, Case{4.01f, "hostage_walk", true},
                         Case{2.0f, "hostage_idle", false}}) {
        SCOPED_TRACE(c.distance);
        freshGame();
        place(c.distance);
        frames(2);
        EXPECT_EQ(clip(), c.clip);
        EXPECT_EQ(agent().enabled(), c.agentOn);
    }
}

// Starting again takes two frames: the first switches the agent on and plays the walk, the second
// gives it a destination. Code that reads the path straight after the switch finds none.
TEST_F(Hostages, AHostageLeftBehindSetsOffAgainFromTheNextFrame) {
    place(3.0f);
    frames(2);
    ASSERT_FALSE(agent().enabled());
    hero().transform().setPosition({0.0f, 0.0f, 9.0f});
    frames(1);
    EXPECT_TRUE(agent().enabled()) << "switched on in the frame it fell behind";
    EXPECT_EQ(clip(), "hostage_walk");
    EXPECT_FALSE(agent().hasPath()) << "but its destination waits for the next frame";
    frames(1);
    ASSERT_TRUE(agent().hasPath());
    EXPECT_NEAR(agent().destination().z, 9.0f, 0.1f);
    // The hostage has to cover about 5 units, from 0 to within 4 of the hero at 9, before it
    // idles.
    seconds(3.0);
    EXPECT_EQ(clip(), "hostage_idle") << "it walked up to the hero and stopped";
    EXPECT_LE(glm::distance(hostage().transform().position(), hero().transform().position()),
              4.0f + 0.2f);
}

// The agent and the clips are optional: without them the hostage still finds the hero and turns.
// The hero stands on +x, so the forward vector must become (1, 0, 0).
TEST_F(Hostages, AHostageWithoutAgentOrClipsStillTurnsToTheHero) {
    loadInline(R"({"objects": [
      {"name": "Hero", "tag": "Player", "position": [10, 0, 0]},
      {"name": "Hostage", "tag": "Hostage", "components": [{"type": "followPlayer"}]}]})");
    frames(3);
    EXPECT_EQ(hostage().getComponent<followPlayer>()->Player, &hero());
    EXPECT_NEAR(hostage().transform().forward().x, 1.0f, 1e-4f);
    // Two units away is inside the idle range, where followPlayer would otherwise play the idle
    // clip and switch the agent off.
    hero().transform().setPosition({2, 0, 0});
    frames(1);  // idle range, nothing to play or switch off
    EXPECT_EQ(hostage().transform().position(), glm::vec3(0.0f));
}

// Four bodies that each differ in one of the things a pick-up depends on: Hostage has the tag, a
// capsule and the ControllerHostage mark; Unmarked lacks the mark, Crate has a box for a capsule,
// and Hero has another tag. The marks start disabled, and an enabled one means picked.
class PickUpZone : public LevelFixture {
  protected:
    void SetUp() override {
        LevelFixture::SetUp();
        // The zone reaches 2 units from the origin and the nearest body stands at 10, so nothing
        // enters until a test moves it or calls a handler.
        loadInline(R"({"objects": [
          {"name": "Zone", "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [4, 2, 4]},
            {"type": "TriggerHostage"}]},
          {"name": "Hostage", "tag": "Hostage", "position": [10, 0, 0], "components": [
            {"type": "CapsuleCollider"}, {"type": "ControllerHostage", "enabled": false}]},
          {"name": "Unmarked", "tag": "Hostage", "position": [20, 0, 0],
           "components": [{"type": "CapsuleCollider"}]},
          {"name": "Crate", "tag": "Hostage", "position": [30, 0, 0], "components": [
            {"type": "BoxCollider"}, {"type": "ControllerHostage", "enabled": false}]},
          {"name": "Hero", "tag": "Player", "position": [40, 0, 0], "components": [
            {"type": "CapsuleCollider"}, {"type": "ControllerHostage", "enabled": false}]}
        ]})");
        frames(1);
    }
    TriggerHostage& zone() { return *find("Zone")->getComponent<TriggerHostage>(); }
    Collider& body(const char* name) { return *find(name)->getComponent<Collider>(); }
    // Null for Unmarked, which has no such component.
    ControllerHostage* mark(const char* name) {
        return find(name)->getComponent<ControllerHostage>();
    }
    // Returns what was logged since the last call and moves seen_ to the end of the log. Called
    // for its effect alone, it drops earlier lines so that the next call shows just the step under
    // test.
    std::vector<std::string> newLines() {
        const auto& all = engine().log().lines();
        std::vector<std::string> out(all.begin() + static_cast<long>(seen_), all.end());
        seen_ = all.size();
        return out;
    }
    std::size_t seen_ = 0;
};

TEST_F(PickUpZone, OnlyACapsuleTaggedHostageIsPicked) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* body;
        Lines lines;
        bool markedAfter;
    };
    // The first line is logged for each of these bodies, the second for a capsule tagged Hostage.
    // Unmarked gets both lines although it has no mark to enable. The texts, spaces and spelling
    // included, must match the log exactly.
    const Case cases[] = {
        {"Hostage", {" aloso Hosatge picked ", "Hosatge picked "}, true},
        {"Unmarked", {" aloso Hosatge picked ", "Hosatge picked "}, false},
        {"Crate", {" aloso Hosatge picked "}, false},
        {"Hero", {" aloso Hosatge picked "}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        newLines();
        // The handler is called directly, so the body's distance from the zone does not matter.
        zone().onTriggerEnter(body(c.body));
        EXPECT_EQ(newLines(), c.lines);
        if (ControllerHostage* m = mark(c.body)) {
            EXPECT_EQ(m->enabled(), c.markedAfter);
        }
    }
}

// Leaving checks less than entering: neither the collider's shape nor the presence of a mark
// changes the line that is logged.
TEST_F(PickUpZone, LeavingUnmarksWhateverCarriesTheMark) {
    zone().onTriggerEnter(body("Hostage"));
    ASSERT_TRUE(mark("Hostage")->enabled());
    for (const char* name : {"Hostage", "Unmarked", "Crate"}) {
        SCOPED_TRACE(name);
        newLines();
        // A box is not picked on entering, so the crate's mark is enabled by hand. It must be on
        // when the crate leaves, in the last round.
        mark("Crate")->setEnabled(true);
        zone().onTriggerExit(body(name));
        EXPECT_EQ(newLines(), std::vector<std::string>{"Hosatge not picked "});
    }
    EXPECT_FALSE(mark("Hostage")->enabled());
    EXPECT_FALSE(mark("Crate")->enabled()) << "the leaving object's mark, whatever its collider";
}

// The same pick and drop, but with the physics step calling the handlers. Lines from the set-up
// are dropped first, and the exact comparison also shows that staying in the zone for several
// steps logs the entry just once.
TEST_F(PickUpZone, AHostageWalkingThroughIsPickedAndDropped) {
    GameObject& h = *find("Hostage");
    seconds(0.1);
    newLines();
    // Half a unit from the centre is well inside the zone; the later move to 10 puts the hostage
    // back outside.
    h.transform().setPosition({0.5f, 0.0f, 0.0f});
    seconds(0.1);
    EXPECT_EQ(newLines(), (std::vector<std::string>{" aloso Hosatge picked ", "Hosatge picked "}));
    EXPECT_TRUE(mark("Hostage")->enabled());
    h.transform().setPosition({10.0f, 0.0f, 0.0f});
    seconds(0.1);
    EXPECT_EQ(newLines(), std::vector<std::string>{"Hosatge not picked "});
    EXPECT_FALSE(mark("Hostage")->enabled());
}

}  // namespace
}  // namespace pounce::testing
