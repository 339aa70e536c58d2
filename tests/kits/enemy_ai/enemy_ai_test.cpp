/*
 * Runs the enemy kit in small scenes on simulated time and checks what it does to a player:
 * hunting, hitting, dying, animating and finding its way. The fixture builds one enemy and a
 * tagged player whose receiver counts the hits, so tests read results from distances and totals
 * rather than from the enemy's inner workings. It also sets aside the shared death hooks for the
 * length of a test. Time moves only through frames and seconds, so the durations in the tests
 * follow from the speeds and intervals they set.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/animation.h"
#include "engine/ui.h"
#include "game_fixture.h"
#include "kits/enemy_ai/enemy_ai.h"
#include "kits/enemy_ai/enemy_ai_system.h"
#include "physics/box_collider.h"
#include "physics/capsule_collider.h"
#include "physics/rigidbody.h"

namespace pounce::testing {
namespace {

// What an enemy attacks: it counts the hits it takes.
class Target : public Component, public EnemyAttackReceiver {
  public:
    int hits = 0;
    // Kept beside the count, so a test can tell the right number of hits from hits of the right
    // strength.
    int damage = 0;
    void onEnemyAttack(int amount, EnemyAI&) override {
        ++hits;
        damage += amount;
    }
};

// The package alone: the game's additions to the death handling are set aside.
class EnemyAi : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The hooks are shared by the whole process and handed out by reference. They are copied
        // before being cleared, because TearDown has to put them back for tests that rely on the
        // game's additions.
        saved_ = EnemyAI::deathHooks();
        EnemyAI::deathHooks() = {};
    }
    void TearDown() override { EnemyAI::deathHooks() = saved_; }

    // An enemy at the origin facing +z, and the player `distance` ahead of it; `more` adds
    // components to the enemy.
    EnemyAI& enemy(const std::string& fields, float distance, const std::string& more = "") {
        // The fields must not be empty, since a comma already stands before them in the scene,
        // whereas `more` has to bring its own leading comma. The limb starts kinematic, so that a
        // ragdoll death has something to release.
        loadInline(R"({"objects": [
          {"name": "Enemy", "components": [{"type": "EnemyAI", )" +
                   fields + R"(},
            {"type": "CapsuleCollider"}, {"type": "BoxCollider"})" +
                   more + R"(],
           "children": [{"name": "Bar", "components": [{"type": "Image"}]},
                        {"name": "Limb", "position": [0, 1, 0], "components": [
                          {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
                          {"type": "SphereCollider", "radius": 0.2}]}]}]})");
        // The player is made in code because Target is a type of this test, added directly. It
        // appears after the scene has loaded but before the first frame. The pointer kept to it is
        // good until the scene is replaced.
        GameObject& player = engine().createObject("Player");
        player.setTag("Player");
        player.transform().setPosition({0, 0, distance});
        target_ = &player.addComponent<Target>();
        return *first<EnemyAI>();
    }
    Target& target() { return *target_; }
    // Measured between the two objects' positions, not between the surfaces of their colliders.
    float gap() {
        return glm::distance(find("Enemy")->transform().position(),
                             find("Player")->transform().position());
    }

  private:
    EnemyAI::DeathHooks saved_;
    Target* target_ = nullptr;
};

TEST_F(EnemyAi, HostileKindsHuntThePlayerAndTheOthersDoNot) {
    struct Case {
        const char* kind;
        float distance;
        bool closesIn;
        bool attacks;
    };
    // Distance decides for the Cautious kind: it hunts at 10 and stays put at 20. The Companion
    // and the Pet come closer but do not strike.
    const Case cases[] = {
        {"Aggressive", 10, true, true}, {"Cautious", 10, true, true},
        {"Cautious", 20, false, false}, {"Passive", 10, false, false},
        {"Companion", 10, true, false}, {"Pet", 10, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " at " + std::to_string(c.distance));
        restart();
        EnemyAI& e = enemy(
            R"("behavior": ")" + std::string(c.kind) + R"(", "moveSpeed": 4, "attackInterval": 1)",
            c.distance);
        // At speed 4 this is time for 32 units, more than the longest distance here, so an enemy
        // that has not moved closer chose not to.
        seconds(8.0);
        EXPECT_EQ(gap() < c.distance - 1.0f, c.closesIn) << gap();
        EXPECT_EQ(target().hits > 0, c.attacks);
        if (c.attacks) {
            EXPECT_EQ(e.state(), EnemyAI::State::Attacking);
        }
    }
}

TEST_F(EnemyAi, ACautiousEnemyHuntsOnceHurt) {
    EnemyAI& e = enemy(R"("behavior": "Cautious", "moveSpeed": 4)", 20);
    seconds(2.0);
    EXPECT_NEAR(gap(), 20.0f, 1e-3f);
    // A single point of damage is enough to turn it hostile. The 6 s that follow allow 24 units at
    // speed 4, more than the 20 it has to cover.
    e.Damage(1, AttackerType::Player, find("Player"), 0);
    seconds(6.0);
    EXPECT_LT(gap(), 2.0f);
}

TEST_F(EnemyAi, HitsLandAtTheSetRateWithinReach) {
    struct Case {
        float distance;
        int hits;
    };
    // Reach 1.6; one hit every 0.5 s of game time in reach; no movement at speed 0.
    for (const Case c : {Case{1.0f, 4}, Case{1.6f, 4}, Case{1.7f, 0}}) {
        SCOPED_TRACE(c.distance);
        restart();
        enemy(R"("attackDamage": 3, "attackInterval": 0.5, "attackRange": 1.6, "moveSpeed": 0)",
              c.distance);
        // Four intervals of 0.5 s fit, with 0.05 s to spare for the length of a frame. A strike on
        // the very first frame would make it five, so the first one has to wait.
        seconds(2.05);
        EXPECT_EQ(target().hits, c.hits);
        EXPECT_EQ(target().damage, 3 * c.hits);
    }
}

TEST_F(EnemyAi, NothingHappensWhileTimeStands) {
    enemy(R"("attackInterval": 0.1, "moveSpeed": 4)", 5);
    // Frames still run while game time stands. With time running, 3 s at speed 4 would be enough
    // to cross the 5 units and strike.
    Time::setTimeScale(0.0f);
    seconds(3.0);
    EXPECT_NEAR(gap(), 5.0f, 1e-4f);
    EXPECT_EQ(target().hits, 0);
}

TEST_F(EnemyAi, DeathTurnsTheBodyOffAndFadesTheBar) {
    struct Case {
        bool ragdoll;
        bool capsuleOn;  // the box goes in both deaths; the limbs stay
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.ragdoll ? "ragdoll" : "animated");
        restart();
        EnemyAI& e = enemy(R"("startingHealth": 10, "healthBar": "Enemy/Bar", "useRagdoll": )" +
                               std::string(c.ragdoll ? "true" : "false"),
                           30);
        frames(1);
        auto* bar = find("Enemy/Bar")->getComponent<Image>();
        // 4 of 10 points leave the bar at 0.6, and the next 6 bring the health to exactly 0, which
        // already counts as dead.
        e.Damage(4, AttackerType::Player, find("Player"), 200);
        EXPECT_FLOAT_EQ(bar->fillAmount(), 0.6f);
        e.Damage(6, AttackerType::Player, find("Player"), 200);
        EXPECT_TRUE(e.isDead());
        EXPECT_EQ(e.state(), EnemyAI::State::Dead);
        EXPECT_FALSE(find("Enemy")->getComponent<BoxCollider>()->enabled());
        EXPECT_EQ(find("Enemy")->getComponent<CapsuleCollider>()->enabled(), c.capsuleOn);
        EXPECT_TRUE(find("Enemy/Limb")->getComponent<Collider>()->enabled());
        // In a ragdoll death the limb is handed over to the physics; in an animated death it stays
        // kinematic and follows the clip.
        EXPECT_EQ(find("Enemy/Limb")->getComponent<Rigidbody>()->isKinematic(), !c.ragdoll);
        // The bar fades over time rather than vanishing at the moment of death, so its alpha is
        // read only after a little more than a second.
        seconds(1.1);
        EXPECT_FLOAT_EQ(bar->color.a, 0.0f);
        e.Damage(50, AttackerType::Player, find("Player"), 200);
        EXPECT_EQ(e.health, 0) << "a dead enemy takes no more damage";
    }
}

// The state machine shows what the enemy does: it walks up, stands between its strikes, flinches
// at each hit (a second hit starts the flinch over) and, animated or ragdoll, lies at the end of
// its death clip for good.
TEST_F(EnemyAi, ItsStateMachineWalksStrikesFlinchesAndLiesDead) {
    struct Case {
        const char* animator;
        bool ragdoll;
        float attackSeconds, hitSeconds, deathSeconds;  // the clips' lengths
    };
    for (const Case c :
         {Case{"zombie", false, 0.9f, 0.4f, 1.5f}, Case{"brute", true, 1.2f, 0.5f, 1.8f}}) {
        SCOPED_TRACE(c.animator);
        restart();
        EnemyAI& e = enemy(
            R"("moveSpeed": 4, "attackInterval": 2, "startingHealth": 10,
                              "useRagdoll": )" +
                std::string(c.ragdoll ? "true" : "false"),
            8, R"(, {"type": "Animator", "controller": ")" + std::string(c.animator) + R"("})");
        Animator* a = find("Enemy")->getComponent<Animator>();
        // The scene names no animator for the enemy, so it has to pick up the one on its own
        // object.
        ASSERT_EQ(e.animator, a);
        frames(3);
        EXPECT_EQ(a->state(), "walk");
        // The limit of 600 frames keeps a broken hunt from hanging the test; the assertion after
        // the loop then reports it.
        for (int i = 0; i < 600 && target().hits == 0; ++i)
            frames(1);
        ASSERT_EQ(target().hits, 1);
        frames(1);
        EXPECT_EQ(a->state(), "attack");
        // Just past the strike's clip but well inside the attack interval of 2 s: 1.0 s for the
        // zombie and 1.3 s for the brute. The count of hits below confirms that no second strike
        // has begun.
        seconds(c.attackSeconds + 0.1);
        EXPECT_EQ(a->state(), "idle") << "it stands in reach between its strikes";
        ASSERT_EQ(target().hits, 1);

        e.Damage(1, AttackerType::Player, find("Player"), 0);
        frames(1);
        EXPECT_EQ(a->state(), "hit");
        seconds(c.hitSeconds * 0.5);
        // Read half-way through the flinch. If the second hit starts the clip over, the time one
        // frame later must be smaller than this.
        const float into = a->stateTime();
        e.Damage(1, AttackerType::Player, find("Player"), 0);
        frames(1);
        EXPECT_EQ(a->state(), "hit");
        EXPECT_LT(a->stateTime(), into);
        seconds(c.hitSeconds + 0.1);
        // Only the flinch is ruled out, because by now the next strike may be due and the enemy
        // may be idle or attacking.
        EXPECT_NE(a->state(), "hit");

        e.Damage(100, AttackerType::Player, find("Player"), 200);
        frames(1);
        EXPECT_EQ(a->state(), "death");
        // Two seconds past the end of the clip, the state must not have moved on and the clip's
        // time must rest at its full length instead of looping.
        seconds(c.deathSeconds + 2.0);
        EXPECT_EQ(a->state(), "death");
        EXPECT_FLOAT_EQ(a->clipTime(), c.deathSeconds);
    }
}

TEST_F(EnemyAi, TheGamesAdditionsRunFirstAndLastInTheDeathHandling) {
    std::vector<std::string> seen;
    EnemyAI& e = enemy(R"("startingHealth": 5)", 30);
    auto* box = find("Enemy")->getComponent<BoxCollider>();
    // The two functions refer to locals of this test, so they must not stay installed after it;
    // TearDown replaces them with the saved ones.
    EnemyAI::deathHooks() = {
        [&](EnemyAI& d) {
            seen.push_back(std::string("started ") + (d.isDead() ? "dead" : "alive") +
                           (box->enabled() ? " body on" : " body off"));
        },
        [&](EnemyAI& d) {
            seen.push_back(std::string("finished ") + (d.isDead() ? "dead" : "alive") +
                           (box->enabled() ? " body on" : " body off"));
        }};
    frames(1);
    e.Damage(5, AttackerType::Player, nullptr, 0);
    // The second blow hits an enemy that is already dead. The list below must still hold one start
    // and one finish, so the hooks do not run again.
    e.Damage(5, AttackerType::Player, nullptr, 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"started alive body on", "finished dead body off"}));
}

TEST_F(EnemyAi, AnAgentWalksAroundAWallToThePlayer) {
    loadInline(R"({"objects": [
      {"name": "Ground", "components": [{"type": "GroundCollider", "size": [40, 0, 40]},
                                        {"type": "NavMeshSettings", "agentRadius": 0.4}]},
      {"name": "Wall", "position": [0, 0, 5],
       "components": [{"type": "BoxCollider", "size": [8, 2, 1], "center": [0, 1, 0]}]},
      {"name": "Enemy", "components": [
        {"type": "EnemyAI", "moveSpeed": 50},
        {"type": "NavMeshAgent", "speed": 4, "radius": 0.4},
        {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}]}
    ]})");
    // This scene does not come from enemy(), so target_ is still null and target() must not be
    // used; the receiver is looked up by name instead.
    GameObject& player = engine().createObject("Player");
    player.setTag("Player");
    player.transform().setPosition({0, 0, 10});
    player.addComponent<Target>();
    float widest = 0.0f;
    // The wall covers x from -4 to 4, straight across the line to the player, so the enemy's
    // greatest sideways distance has to pass 4. Even at the agent's speed of 4, 12 s allow 48
    // units, far more than the way round needs.
    for (int i = 0; i < 12 * 60; ++i) {
        frames(1);
        widest = std::max(widest, std::abs(find("Enemy")->transform().position().x));
    }
    EXPECT_GT(widest, 4.0f) << "the way round the wall";
    EXPECT_LT(gap(), 1.7f);
    EXPECT_GT(find("Player")->getComponent<Target>()->hits, 0);
}

TEST_F(EnemyAi, TheRosterKeepsTheEnabledEnemies) {
    EnemyAI& e = enemy(R"("startingHealth": 50)", 30);
    auto* roster = engine().system<EnemyAiSystem>();
    ASSERT_EQ(roster->enemies().size(), 1u);
    EXPECT_EQ(roster->liveCount(), 1u);
    e.Damage(100, AttackerType::Player, nullptr, 0);
    // The live count drops within the call that kills, before another frame runs. Leaving the
    // roster is a separate step that comes with the object's destruction, which is given a frame
    // to take effect.
    EXPECT_EQ(roster->liveCount(), 0u);
    Object::Destroy(find("Enemy"));
    frames(1);
    EXPECT_TRUE(roster->enemies().empty());
}

}  // namespace
}  // namespace pounce::testing
