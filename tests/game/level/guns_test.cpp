#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/prefs/preference_store.h"
#include "game/level/auto_shoot.h"
#include "game/level/player_health.h"
#include "game/level/turning_guns.h"
#include "kits/enemy_ai/enemy_ai.h"
#include "kits/shooter/shooter_player.h"
#include "kits/shooter/weapon.h"
#include "kits/shooter/weapon_holder.h"
#include "level_test_support.h"

namespace pounce::testing {
namespace {

using game::AutoShoot;

class Guns : public LevelFixture {};

// The scene's own setting of the three controls differs from both modes, so a mode that is
// left alone shows.
const char* kFireModeHud = R"({"objects": [
  {"name": "HUD", "components": [{"type": "AutoShoot", "manuaals": "Manual", "AutoShot": "Auto",
                                  "Shoot_btn": "Shoot"}]},
  {"name": "Manual", "active": false}, {"name": "Auto"}, {"name": "Shoot", "active": false}]})";

TEST_F(Guns, TheFireModeShowsItsControlsAndLeavesAnUnknownModeAlone) {
    struct Case {
        const char* stored;  // null: no key
        const char* shown;   // "manual", "auto" or "scene"
        const char* after;   // the key afterwards
    };
    const Case cases[] = {{nullptr, "manual", "Manual"},  {"", "manual", "Manual"},
                          {"Manual", "manual", "Manual"}, {"Auto", "auto", "Auto"},
                          {"auto", "scene", "auto"},      {"Burst", "scene", "Burst"}};
    const auto path = std::filesystem::temp_directory_path() / "pounce_fire_mode_test.db";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(absent)");
        std::filesystem::remove(path);
        freshGame(path.string());
        if (c.stored) PlayerPrefs::SetString("Mode", c.stored);
        loadInline(kFireModeHud);
        frames(1);
        const std::string shown = c.shown;
        EXPECT_EQ(find("Manual")->activeSelf(), shown == "manual");
        EXPECT_EQ(find("Auto")->activeSelf(), shown != "manual");
        EXPECT_EQ(find("Shoot")->activeSelf(), shown == "manual");
        EXPECT_EQ(PlayerPrefs::GetString("Mode"), c.after);
    }
    // The handlers store the mode the other way round from their names, and save it.
    first<AutoShoot>()->Manual();
    EXPECT_EQ(PreferenceStore::open(path.string())->GetString("Mode"), "Auto");
    EXPECT_FALSE(find("Manual")->activeSelf());
    EXPECT_TRUE(find("Auto")->activeSelf());
    EXPECT_FALSE(find("Shoot")->activeSelf());
    first<AutoShoot>()->AutoMaticShot();
    EXPECT_EQ(PreferenceStore::open(path.string())->GetString("Mode"), "Manual");
    EXPECT_TRUE(find("Shoot")->activeSelf());
    engine_.reset();
    std::filesystem::remove(path);
}

TEST_F(Guns, TurningGunsTurnAboutTheirOwnOrTheWorldsVerticalAxis) {
    // Both lie on their side (their own up is the world's z); a second at 90 degrees a second
    // turns the one about its own up and the other about the world's.
    loadInline(R"({"objects": [
      {"name": "Own", "rotation": [90, 0, 0], "components": [{"type": "rotatorGuns", "rotation_speed": 90}]},
      {"name": "World", "rotation": [90, 0, 0], "components": [{"type": "RotationGun", "rotation_speed": 90}]}]})");
    frames(60);
    const glm::vec3 up(0, 1, 0);
    // About its own up: its up stays where it was; about the world's: its up is carried round.
    EXPECT_NEAR(glm::distance(find("Own")->transform().up(), glm::vec3(0, 0, 1)), 0, 1e-4);
    EXPECT_NEAR(glm::distance(find("World")->transform().up(), glm::vec3(1, 0, 0)), 0, 1e-4);
    EXPECT_NEAR(glm::dot(find("World")->transform().forward(), up), -1, 1e-4);
}

TEST_F(Guns, OnlyTheDisplayOfGunsSetsTimeRunningAgain) {
    for (const char* type : {"rotatorGuns", "RotationGun"}) {
        SCOPED_TRACE(type);
        freshGame();
        engine().time().timeScale = 0.0;
        loadInline(std::string(R"({"objects": [{"name": "Gun", "components": [{"type": ")") + type +
                   R"(", "rotation_speed": 90}]}]})");
        frames(30);
        const bool display = std::string(type) == "rotatorGuns";
        EXPECT_EQ(engine().time().timeScale, display ? 1.0 : 0.0);
        EXPECT_EQ(glm::distance(find("Gun")->transform().forward(), glm::vec3(0, 0, 1)) > 0.1f,
                  display);
    }
}

// A hero with a pistol of 10 points a shot, two ragdoll zombies of 20 health in its line of
// fire (the second behind the first), and the hero's health.
const char* kShootingRange = R"({"objects": [
  {"name": "Hero", "tag": "Player", "components": [
     {"type": "ShooterPlayer"}, {"type": "PlayerHealth"}],
   "children": [{"name": "Weapons", "components": [{"type": "WeaponHolder"}], "children": [
     {"name": "Pistol", "active": false, "components": [{"type": "Weapon", "carried": true,
       "damage": 10, "fireInterval": 0.1, "magazine": 12}]}]}]},
  {"name": "Front", "position": [0, 0, 5], "components": [
     {"type": "EnemyAI", "behavior": "Passive", "startingHealth": 20, "useRagdoll": true},
     {"type": "EnemyHitReceiver"},
     {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}]},
  {"name": "Back", "position": [0, 0, 8], "components": [
     {"type": "EnemyAI", "behavior": "Passive", "startingHealth": 20, "useRagdoll": true},
     {"type": "EnemyHitReceiver"},
     {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}]}]})";

TEST_F(Guns, AGunKillsAnEnemyOnceAndPaysOnceAndShotsPassItsBody) {
    loadInline(kShootingRange);
    frames(1);
    auto& holder = *first<WeaponHolder>();
    auto* front = find("Front")->getComponent<EnemyAI>();
    auto* back = find("Back")->getComponent<EnemyAI>();
    holder.Shoot();
    seconds(0.15);
    holder.Shoot();
    EXPECT_TRUE(front->isDead());
    EXPECT_EQ(front->lastAttackerType(), AttackerType::Player);
    EXPECT_EQ(game::Level1::death_counter, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 30);
    ASSERT_EQ(traced("kill").size(), 1u);
    EXPECT_EQ(traced("kill")[0]["weapon"], "Pistol");
    // The body keeps its capsule, but the next shots go past it to the enemy behind.
    for (int i = 0; i < 3; ++i) {
        seconds(0.15);
        holder.Shoot();
    }
    EXPECT_TRUE(back->isDead());
    EXPECT_EQ(game::Level1::death_counter, 2);
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 60);
    EXPECT_EQ(traced("kill").size(), 2u);
}

TEST_F(Guns, AnEnemysHitLowersBothTheHerosHealthAndTheKitPlayersHitPoints) {
    loadInline(kShootingRange);
    frames(1);
    auto* health = find("Hero")->getComponent<game::PlayerHealth>();
    health->onEnemyAttack(7, *find("Front")->getComponent<EnemyAI>());
    EXPECT_EQ(health->CurrentHealth, 93);
    EXPECT_FLOAT_EQ(find("Hero")->getComponent<ShooterPlayer>()->hitPoints, 93.0f);
}

}  // namespace
}  // namespace pounce::testing
