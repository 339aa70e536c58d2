/*
 * Checks whom an attack can hurt and what a kill changes: the kill counter, the saved coins, the
 * trace and the body in the scene. The claw tests build one enemy and one hero, then call the
 * claw's onTriggerEnter themselves, while one test goes through the mouse button and physics
 * instead. The health bar and the shooter kit's character damage get scenes of their own. The
 * level values are process-wide, so each pass of a case loop resets them and restarts the engine
 * before it loads its scene.
 */
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/prefs/preference_store.h"
#include "engine/ui.h"
#include "game/level/enemy_health.h"
#include "game/level/player_attack.h"
#include "kits/enemy_ai/enemy_ai.h"
#include "kits/message/screen_message.h"
#include "kits/shooter/character_damage.h"
#include "level_test_support.h"
#include "physics/capsule_collider.h"

namespace pounce::testing {
namespace {

using game::Level1;
using game::PlayerAttack;

// The accessors look their object up by path on each call and dereference it unchecked, so enemy()
// has to load the scene before claw(), body() or limb() is used.
class Kills : public LevelFixture {
  protected:
    // One enemy of a kind at the origin, with a ragdoll limb under it.
    EnemyAI& enemy(const std::string& behavior, int health = 20) {
        loadInline(R"({"objects": [
          {"name": "Enemy", "components": [
            {"type": "EnemyAI", "behavior": ")" +
                   behavior + R"(", "startingHealth": )" + std::to_string(health) + R"(},
            {"type": "CapsuleCollider"}],
           "children": [{"name": "Limb", "components": [{"type": "SphereCollider"}]}]},
          {"name": "Hero", "children": [{"name": "Claw", "components": [{"type": "PlayerAttack"}]}]}
        ]})");
        // The claw draws its damage in its first frame, so without this frame the tests would read
        // the default value instead of the drawn one.
        frames(1);
        return *first<EnemyAI>();
    }
    PlayerAttack& claw() { return *find("Hero/Claw")->getComponent<PlayerAttack>(); }
    Collider& body() { return *find("Enemy")->getComponent<Collider>(); }
    Collider& limb() { return *find("Enemy/Limb")->getComponent<Collider>(); }
};

TEST_F(Kills, AnAttackHitsOnlyEnemiesOfItsTargetKind) {
    struct Case {
        const char* target;
        const char* enemy;
        bool hit;
    };
    // The pairs cover a match and a mismatch in both directions, so neither "hits everything" nor
    // "hits nothing" can pass.
    for (const Case c :
         {Case{"Aggressive", "Aggressive", true}, Case{"Aggressive", "Passive", false},
          Case{"Cautious", "Aggressive", false}, Case{"Cautious", "Cautious", true},
          Case{"Passive", "Pet", false}}) {
        SCOPED_TRACE(std::string(c.target) + " on " + c.enemy);
        freshGame();
        EnemyAI& e = enemy(c.enemy);
        // The kind is set by name through the reflected field, which puts the conversion from text
        // to AIBehavior under test too. The other tests assign the enum value directly.
        ASSERT_TRUE(claw().typeInfo()->field("TargetBehavior")->set(claw(), Value(c.target)));
        claw().onTriggerEnter(body());
        // A draw of 5 to 9 leaves an enemy of 20 health with 15 to 11, so a hit never kills here
        // and the health shows the exact damage.
        EXPECT_EQ(e.health, c.hit ? 20 - claw().damage : 20);
        EXPECT_EQ(e.lastAttackerType(), c.hit ? AttackerType::Player : AttackerType::Other);
    }
}

TEST_F(Kills, ALimbOfTheEnemyIsNotTheEnemy) {
    EnemyAI& e = enemy("Aggressive");
    claw().TargetBehavior = AIBehavior::Aggressive;
    // The target kind matches the enemy, so the struck collider is the one thing that can turn
    // this hit away.
    claw().onTriggerEnter(limb());
    EXPECT_EQ(e.health, 20);
}

TEST_F(Kills, AnAttackDrawsItsDamageOnceFromFiveToNine) {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        // freshGame takes no seed, so its reset and restart are done by hand here. The trace is
        // not watched again, which is fine as long as this test reads no events.
        resetLevelStatics();
        restart(":memory:", seed);
        enemy("Aggressive");
        const int d = claw().damage;
        EXPECT_GE(d, 5);
        EXPECT_LE(d, 9);
        // Ten more frames would expose a draw that is repeated per frame rather than made once.
        frames(10);
        EXPECT_EQ(claw().damage, d);
    }
}

TEST_F(Kills, AKillCountsOncePaysThirtySavedCoinsAndClearsTheBody) {
    const auto path = std::filesystem::temp_directory_path() / "pounce_kills_test.db";
    // A run that stopped halfway leaves its file behind, and its stored values would leak into
    // this one.
    std::filesystem::remove(path);
    freshGame(path.string());
    PlayerPrefs::SetInt("coins", 100);
    PlayerPrefs::Save();
    // The smallest draw is 5, so an enemy of 5 health dies at the first blow whatever the seed
    // gives.
    EnemyAI& e = enemy("Aggressive", 5);
    claw().TargetBehavior = AIBehavior::Aggressive;
    claw().onTriggerEnter(body());
    claw().onTriggerEnter(body());  // a second paw in the same step finds the enemy dead
    EXPECT_TRUE(e.isDead());
    EXPECT_EQ(Level1::death_counter, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 130);
    {
        // A second store on the same file sees what has been written to disk, not what the running
        // game holds in memory. The block closes it again before the game goes on.
        auto reopened = PreferenceStore::open(path.string());
        EXPECT_EQ(reopened->GetInt("coins"), 130) << "the payment is saved at once";
    }
    ASSERT_EQ(traced("kill").size(), 1u);
    // The blow came from the hero's attack object, whose root is named "Hero" here.
    EXPECT_EQ(traced("kill")[0],
              (nlohmann::json{{"count", 1}, {"target", 0}, {"coins", 130}, {"weapon", "Hero"}}));
    EXPECT_FALSE(body().enabled()) << "a dead enemy is out of the attack's reach";
    // The two waits bracket the removal: the body is still there 2.9 s after the kill and gone at
    // 3.1 s.
    seconds(2.9);
    EXPECT_NE(find("Enemy"), nullptr);
    seconds(0.2);
    EXPECT_EQ(find("Enemy"), nullptr);
    // Removing the body must not count as another kill.
    EXPECT_EQ(Level1::death_counter, 1);
    std::filesystem::remove(path);
}

TEST_F(Kills, EachAttackOfTheHeroHitsTheEnemyInFrontOnce) {
    // The claw's sphere reaches from z -0.1 to 1.9 and the enemy's capsule from 0.9 to 1.7, so the
    // enemy is within reach from the start. A moveSpeed of 0 keeps it there.
    loadInline(R"({"objects": [
      {"name": "Ground", "components": [{"type": "GroundCollider"}]},
      {"name": "Kitten", "components": [
        {"type": "Rigidbody"},
        {"type": "CapsuleCollider", "radius": 0.4, "height": 1.0, "center": [0, 0.5, 0]},
        {"type": "Animation", "clips": ["kitten_idle", "kitten_attack_paw"]},
        {"type": "KittenController", "AttackAnimations": ["kitten_attack_paw"],
         "attackingObjects": ["Kitten/Claw"], "idle": "kitten_idle"}],
       "children": [{"name": "Claw", "position": [0, 0.5, 0.9], "components": [
         {"type": "SphereCollider", "isTrigger": true, "radius": 1.0},
         {"type": "PlayerAttack", "TargetBehavior": "Aggressive"}]}]},
      {"name": "Enemy", "position": [0, 0, 1.3], "components": [
        {"type": "EnemyAI", "startingHealth": 100, "moveSpeed": 0},
        {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}]}
    ]})");
    frames(10);  // on the ground
    auto* e = first<EnemyAI>();
    engine().input().setMouseButton(1, true);
    seconds(2.0);  // attacks of 0.6 s start at 0, 0.6, 1.2 and 1.8 s
    engine().input().setMouseButton(1, false);
    // The attack begun at 1.8 s runs until 2.4 s, after the button is released, so its hit needs
    // this extra time to land.
    seconds(1.0);
    // The attack object first runs when the first attack switches it on, so that first hit
    // lands with the default damage, before the object's own first frame draws its damage.
    const int damage = find("Kitten/Claw")->getComponent<PlayerAttack>()->damage;
    // Four attacks give four hits. With a drawn damage of 7 the health ends at 100 - 5 - 21 = 74,
    // and even a draw of 9 leaves 68, so the enemy stays alive throughout.
    EXPECT_EQ(e->health, 100 - 5 - 3 * damage) << "damage " << damage;
    EXPECT_EQ(Level1::death_counter, 0);
}

TEST_F(Kills, TheHealthBarShowsWithinTwentyUnitsOfTheCamera) {
    struct Case {
        float distance;
        bool shown;
    };
    // The limit is inclusive: 20 still shows the bar and 20.01 hides it.
    for (const Case c :
         {Case{0.0f, true}, Case{20.0f, true}, Case{20.01f, false}, Case{35.0f, false}}) {
        SCOPED_TRACE(c.distance);
        freshGame();
        // The bar starts in the opposite of the expected state, so a component that does nothing
        // fails every case.
        loadInline(R"({"objects": [
          {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, 0]},
          {"name": "Enemy", "position": [0, 0, )" +
                   std::to_string(c.distance) + R"(],
           "components": [{"type": "EnemyHealth", "Healthbar": "Enemy/Bar"}],
           "children": [{"name": "Bar", "active": )" +
                   std::string(c.shown ? "false" : "true") + "}]}]}");
        frames(1);
        // The scene leaves Player unset; the component has to find the main camera itself.
        EXPECT_EQ(first<game::EnemyHealth>()->Player, find("Main Camera"));
        EXPECT_EQ(find("Enemy/Bar")->activeSelf(), c.shown);
        // At distance 0 the bar has no direction to turn to, so facing is checked only for a bar
        // that is shown farther away. The enemy stands on +z of the camera, hence a forward of -1
        // along z.
        if (c.shown && c.distance > 0.0f) {
            const glm::vec3 f = find("Enemy/Bar")->transform().forward();
            EXPECT_NEAR(f.z, -1.0f, 1e-4f) << "the bar faces the camera";
        }
    }
}

TEST_F(Kills, AShooterRagdollDeathWithASoundPaysThirtyOnScreen) {
    struct Case {
        bool ragdoll;
        bool sound;
        int paid;
    };
    // The payment needs both the ragdoll and the sound; either one alone pays nothing.
    for (const Case c : {Case{true, true, 30}, Case{true, false, 0}, Case{false, true, 0}}) {
        SCOPED_TRACE(std::to_string(c.ragdoll) + std::to_string(c.sound));
        freshGame();
        PlayerPrefs::SetInt("coins", 100);
        loadInline(R"({"objects": [
          {"name": "Hud", "components": [{"type": "Text"}, {"type": "OnScreenMessage", "label": "Hud"}]},
          {"name": "Soldier", "components": [{"type": "CharacterDamage", "hitPoints": 40,
            "ragdollDeath": )" +
                   std::string(c.ragdoll ? "true" : "false") +
                   (c.sound ? R"(, "dieSound": "enemy_death")" : "") + "}]}]}");
        frames(1);
        auto* soldier = first<CharacterDamage>();
        // 40 hit points drop to 15 here and to -10 at the second hit, which is the one that kills.
        soldier->ApplyDamage(25.0f);
        EXPECT_EQ(PlayerPrefs::GetInt("coins"), 100) << "still alive";
        soldier->ApplyDamage(25.0f);
        soldier->ApplyDamage(25.0f);  // dead: no second death
        EXPECT_EQ(PlayerPrefs::GetInt("coins"), 100 + c.paid);
        // These deaths pay coins but do not move the level's kill counter.
        EXPECT_EQ(Level1::death_counter, 0);
        frames(1);
        auto* message = first<OnScreenMessage>();
        EXPECT_EQ(message->visible(), c.paid > 0);
        if (c.paid) {
            EXPECT_EQ(message->text(), "30 coins");
            EXPECT_EQ(find("Hud")->getComponent<Text>()->text, "30 coins");
        }
    }
}

}  // namespace
}  // namespace pounce::testing
