/*
 * Runs a hero, its weapons and a target dummy through whole frames, and checks shooting,
 * reloading, weapon switching, health, the use-ray, pooling, effects and ammunition. Tests load
 * the kRange scene, often with extra objects, then either set virtual buttons that the next frame
 * picks up or call the components directly. Shots go from the WeaponHolder to its current Weapon,
 * and their results are read from the dummy's hit points and the weapon's counters. ShooterPlayer
 * keeps its hooks, use flag and health copy in statics, which the fixture has to reset between
 * tests.
 */
#include <string>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/audio.h"
#include "engine/ui.h"
#include "game_fixture.h"
#include "kits/shooter/ammo_pickup.h"
#include "kits/shooter/auto_fire.h"
#include "kits/shooter/character_damage.h"
#include "kits/shooter/object_pool.h"
#include "kits/shooter/shooter_player.h"
#include "kits/shooter/weapon.h"
#include "kits/shooter/weapon_effects.h"
#include "kits/shooter/weapon_holder.h"
#include "kits/virtual_input/virtual_input.h"
#include "physics/collider.h"

namespace pounce::testing {
namespace {

// A hero with three weapons (a carried pistol of 3 + 4 rounds, a rifle it does not carry, a
// blade) facing +z, and a dummy of 100 hit points ten units ahead of it.
const char* kRange = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera",
   "components": [{"type": "Camera"}, {"type": "CameraControl", "playerObj": "Hero"}]},
  {"name": "Ground", "components": [{"type": "GroundCollider", "size": [60, 0, 60]}]},
  {"name": "Pool", "components": [{"type": "ObjectPool", "templates": ["Zombie"], "sizes": [2]}]},
  {"name": "Hero", "tag": "Player", "layer": 11, "components": [
     {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
     {"type": "ShooterPlayer", "Health_bar": "Bar"},
     {"type": "WeaponEffects"}],
   "children": [{"name": "Weapons", "components": [{"type": "WeaponHolder"}], "children": [
     {"name": "Pistol", "active": false, "components": [{"type": "Weapon", "carried": true,
       "magazineSize": 3, "magazine": 3, "reserve": 4, "damage": 10, "fireInterval": 0.25,
       "reloadSeconds": 1}]},
     {"name": "Rifle", "active": false, "components": [{"type": "Weapon", "damage": 30}]},
     {"name": "Blade", "active": false, "components": [{"type": "Weapon", "melee": true,
       "range": 2, "damage": 50, "fireInterval": 0.5}]}]}]},
  {"name": "Bar", "components": [{"type": "Image"}]},
  {"name": "Dummy", "position": [0, 0, 10], "components": [
     {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
     {"type": "CharacterDamage", "hitPoints": 100, "ragdollDeath": false}]}
]})";

// Sets up the range and gives short names to the objects the tests use. The accessors dereference
// what they find unchecked, so range() must have run and the object must still exist.
class ShooterKit : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The hooks are static and outlive the engine, so they are put aside here and given back
        // in TearDown; otherwise a hook set by one test would run in the next.
        saved_ = ShooterPlayer::hooks();
        ShooterPlayer::hooks() = {};
        ShooterPlayer::isHostage_picking = false;
        ShooterPlayer::curr_health = 0.0f;
    }
    void TearDown() override {
        // The engine goes first, so this test's player is gone before the saved hooks return.
        engine_.reset();
        ShooterPlayer::hooks() = saved_;
    }
    void range(const std::string& extraObjects = "") {
        std::string scene = kRange;
        // The last ']' in kRange closes the objects array, so the extra objects land behind the
        // dummy. The comma is added here: pass one object, or several separated by commas, with
        // none in front.
        if (!extraObjects.empty()) scene.insert(scene.rfind(']'), "," + extraObjects);
        loadInline(scene);
        frames(1);
    }
    // For a second scene within one test: the old engine state is dropped before the new range
    // loads.
    void freshRange(const std::string& extraObjects) {
        restart();
        range(extraObjects);
    }
    VirtualInputSystem& input() { return *engine().system<VirtualInputSystem>(); }
    // Only files the request; nothing changes until a frame runs, and the button then stays down
    // until trigger(false).
    void trigger(bool down) { input().setButton("Fire1", down); }
    // Takes two frames, one down and one up, so that the next press of the same button makes a new
    // edge. Tests that count time have to include them.
    void press(const std::string& button) {
        input().setButton(button, true);
        frames(1);
        input().setButton(button, false);
        frames(1);
    }
    WeaponHolder& holder() { return *first<WeaponHolder>(); }
    // Also finds weapons whose objects are inactive, as those not in hand are.
    Weapon& weapon(const std::string& name) {
        return *find("Hero/Weapons/" + name)->getComponent<Weapon>();
    }
    CharacterDamage& dummy() { return *find("Dummy")->getComponent<CharacterDamage>(); }
    ShooterPlayer& player() { return *first<ShooterPlayer>(); }

  private:
    ShooterPlayer::Hooks saved_;
};

TEST_F(ShooterKit, TheHolderHoldsTheFirstCarriedWeaponWithOnlyItsObjectActive) {
    range();
    EXPECT_EQ(holder().current(), &weapon("Pistol"));
    EXPECT_TRUE(find("Hero/Weapons/Pistol")->activeSelf());
    EXPECT_FALSE(find("Hero/Weapons/Rifle")->activeSelf());
    EXPECT_FALSE(find("Hero/Weapons/Blade")->activeSelf());

    // Switching offers only carried weapons, in order, and wraps.
    press("Next Weapon");
    // The pistol is the only weapon carried, so stepping on wraps round to it.
    EXPECT_EQ(holder().current(), &weapon("Pistol"));
    // The holder goes by the carried flag as it stands at the time, so tests can change it in
    // play. The step from place 0 to 2 passes over the rifle.
    weapon("Blade").carried = true;
    press("Next Weapon");
    EXPECT_EQ(holder().current(), &weapon("Blade"));
    EXPECT_FALSE(find("Hero/Weapons/Pistol")->activeSelf());
    EXPECT_TRUE(find("Hero/Weapons/Blade")->activeSelf());
    press("Next Weapon");
    EXPECT_EQ(holder().current(), &weapon("Pistol"));

    // A place that is not carried is refused; a weapon taken away leaves the hand.
    holder().SelectWeapon(1);
    EXPECT_EQ(holder().current(), &weapon("Pistol"));
    holder().SelectWeapon(7);
    EXPECT_EQ(holder().current(), &weapon("Pistol"));
    weapon("Pistol").carried = false;
    frames(1);
    EXPECT_EQ(holder().current(), &weapon("Blade"));
    weapon("Blade").carried = false;
    frames(1);
    EXPECT_EQ(holder().current(), nullptr);
    EXPECT_FALSE(find("Hero/Weapons/Blade")->activeSelf());
}

TEST_F(ShooterKit, AWeaponRemovedInPlayIsSkippedByTheHolder) {
    range();
    weapon("Blade").carried = true;
    engine().destroy(find("Hero/Weapons/Rifle"));
    engine().destroy(find("Hero/Weapons/Blade"));
    frames(1);
    // Removed weapons leave empty places behind, so the indices of the others do not shift.
    // Anything that walks this list must check a place before using it.
    ASSERT_EQ(holder().weapons().size(), 3u);
    EXPECT_FALSE(holder().weapons()[1]);
    holder().SelectWeapon(1);
    holder().SelectWeapon(2);
    press("Next Weapon");
    EXPECT_EQ(holder().current(), &weapon("Pistol"));
    EXPECT_EQ(holder().currentIndex(), 0);
    engine().destroy(find("Hero/Weapons/Pistol"));
    frames(2);
    EXPECT_EQ(holder().current(), nullptr);
    EXPECT_EQ(holder().currentIndex(), -1);
    // No check follows: with all three places empty the step only has to come to an end without
    // touching a weapon.
    press("Next Weapon");
}

TEST_F(ShooterKit, HeldFireShootsAtItsIntervalUntilTheMagazineIsEmpty) {
    range();
    trigger(true);
    frames(1);
    EXPECT_EQ(weapon("Pistol").magazine, 2);
    EXPECT_FLOAT_EQ(dummy().hitPoints, 90.0f);
    // 0.2 s is short of the pistol's fireInterval of 0.25 s.
    seconds(0.2);  // within the interval
    EXPECT_EQ(weapon("Pistol").magazine, 2);
    // Long enough for more than the two rounds left, so the count stopping at three shows that the
    // empty magazine ends the fire: 100 - 3 x 10 = 70.
    seconds(1.0);
    EXPECT_EQ(weapon("Pistol").magazine, 0);
    EXPECT_FLOAT_EQ(dummy().hitPoints, 70.0f);
    EXPECT_EQ(weapon("Pistol").shotsFired(), 3);
    EXPECT_EQ(first<WeaponEffects>()->impacts(), 3);
    trigger(false);

    // A reload takes its time, fills what the reserve allows, and shoots nothing meanwhile.
    press("Reload");
    EXPECT_TRUE(weapon("Pistol").isReloading());
    trigger(true);
    seconds(0.5);
    EXPECT_EQ(weapon("Pistol").shotsFired(), 3);
    // Let go before the reload ends, or the fresh rounds would be shot off and the magazine would
    // not read 3 below.
    trigger(false);
    seconds(0.6);
    EXPECT_FALSE(weapon("Pistol").isReloading());
    // The empty magazine takes 3 of the 4 rounds in reserve and leaves 1.
    EXPECT_EQ(weapon("Pistol").magazine, 3);
    EXPECT_EQ(weapon("Pistol").reserve, 1);
    // One round short with one in reserve: the reload uses up the reserve exactly.
    weapon("Pistol").magazine = 2;
    EXPECT_TRUE(weapon("Pistol").Reload());
    seconds(1.1);
    EXPECT_EQ(weapon("Pistol").magazine, 3);
    EXPECT_EQ(weapon("Pistol").reserve, 0);
    EXPECT_FALSE(weapon("Pistol").Reload());  // full, and nothing left besides
    // Rounds in the magazine count as ammunition even with the reserve at 0.
    EXPECT_TRUE(weapon("Pistol").hasAmmo());
}

TEST_F(ShooterKit, NothingFiresWhileTimeStandsOrThePlayerIsDown) {
    range();
    engine().time().timeScale = 0.0;
    trigger(true);
    frames(10);
    EXPECT_EQ(weapon("Pistol").shotsFired(), 0);
    engine().time().timeScale = 1.0;
    // The trigger is still held and time runs again, so only the player being down can stop the
    // shots. No frame may run between these two lines, or the pistol would fire.
    player().hitPoints = 0.0f;
    frames(10);
    EXPECT_EQ(weapon("Pistol").shotsFired(), 0);
}

TEST_F(ShooterKit, AShotStopsAtAWallAndPassesItsOwnHeroAndTheDead) {
    // A wall between hero and dummy takes the shot; nothing behind it is hurt.
    range(R"({"name": "Wall", "position": [0, 0, 5], "components": [
               {"type": "BoxCollider", "size": [4, 4, 0.5], "center": [0, 2, 0]}]})");
    // Shoots without the virtual button, so no frame is needed before the result can be read.
    holder().Shoot();
    // A hit is counted for whatever stops the shot, even a wall that has no hit points.
    EXPECT_EQ(weapon("Pistol").hits(), 1);
    EXPECT_FLOAT_EQ(dummy().hitPoints, 100.0f);

    // A dead character in the line is looked through.
    freshRange(R"({"name": "Corpse", "position": [0, 0, 5], "components": [
                    {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
                    {"type": "CharacterDamage", "hitPoints": 0}]})");
    // The corpse has 0 hit points from the start but still has its capsule in the line; the shot
    // goes on to the dummy, 100 - 10 = 90.
    holder().Shoot();
    EXPECT_FLOAT_EQ(dummy().hitPoints, 90.0f);
}

TEST_F(ShooterKit, ABladeNeedsNoRoundsAndReachesOnlyItsRange) {
    range();
    weapon("Blade").carried = true;
    holder().SelectWeapon(2);
    frames(1);
    holder().Shoot();
    // A swing that reaches nobody still counts as a shot and starts the interval.
    EXPECT_EQ(weapon("Blade").shotsFired(), 1);
    EXPECT_FLOAT_EQ(dummy().hitPoints, 100.0f);  // ten units away
    find("Dummy")->transform().setPosition({0, 0, 1.5f});
    // Waits out the blade's fireInterval of 0.5 s. The dummy now stands 1.5 units away, inside the
    // range of 2.
    seconds(0.6);
    holder().Shoot();
    EXPECT_FLOAT_EQ(dummy().hitPoints, 50.0f);
    EXPECT_FALSE(weapon("Blade").Reload());
}

TEST_F(ShooterKit, ThePlayersBarFollowsItsHitPointsAndADownPlayerRunsTheHookEveryFrame) {
    int downs = 0;
    // Set after SetUp has cleared the hooks and before the range loads, so no frame of the player
    // is missed.
    ShooterPlayer::hooks().down = [&](ShooterPlayer&) { ++downs; };
    range();
    EXPECT_FLOAT_EQ(ShooterPlayer::curr_health, 100.0f);
    player().ApplyDamage(60.0f);
    frames(1);
    auto* bar = find("Bar")->getComponent<Image>();
    // The fill is the share of hit points left: (100 - 60) / 100.
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.4f);
    EXPECT_FLOAT_EQ(ShooterPlayer::curr_health, 100.0f);  // the copy comes 5 s after the start
    seconds(4.9);
    EXPECT_FLOAT_EQ(ShooterPlayer::curr_health, 100.0f);
    seconds(0.2);
    EXPECT_FLOAT_EQ(ShooterPlayer::curr_health, 40.0f);
    // The copy takes the hit points as they are when it runs, not as they were when it was asked
    // for five seconds earlier, so 25 shows after one frame.
    player().hitPoints = 25.0f;
    frames(1);
    EXPECT_FLOAT_EQ(ShooterPlayer::curr_health, 25.0f);  // from then on frame by frame

    // 25 - 30 is below zero, so the player is down from here on: the hook runs once in each of the
    // three frames and the bar keeps its last fill, 25 / 100.
    player().ApplyDamage(30.0f);
    frames(3);
    EXPECT_EQ(downs, 3);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.25f);  // left as it was
    EXPECT_FALSE(player().takesDamage());
}

// While the game stands every frame asks for the copy at the same moment: the requests do not
// pile up, and once time runs again the copy comes five seconds of game time after the pause.
TEST_F(ShooterKit, APausedGameKeepsTheHealthCopiesItOwesBounded) {
    range();
    seconds(1.0);
    const std::size_t running = player().healthCopiesPending();
    EXPECT_GT(running, 0u);
    engine().time().timeScale = 0.0;
    player().hitPoints = 30.0f;
    frames(3600);  // a paused minute
    // The 3600 paused frames may add one pending copy at most, as they all ask for the same
    // moment.
    EXPECT_LE(player().healthCopiesPending(), running + 1);
    EXPECT_FLOAT_EQ(ShooterPlayer::curr_health, 100.0f);
    engine().time().timeScale = 1.0;
    // 1.0 s before the pause and 3.9 s after it make 4.9 s of game time, just short of the first
    // copy; the next 0.2 s passes it.
    seconds(3.9);
    EXPECT_FLOAT_EQ(ShooterPlayer::curr_health, 100.0f);
    seconds(0.2);
    EXPECT_FLOAT_EQ(ShooterPlayer::curr_health, 30.0f);
    // Running, at most one a frame for the five seconds ahead.
    EXPECT_LE(
        player().healthCopiesPending(),
        static_cast<std::size_t>(ShooterPlayer::kHealthCopyDelay / engine().time().frameTime) + 2);
}

TEST_F(ShooterKit, TheUseRaySetsThePickUpFlagOnUsableObjectsOnly) {
    range(R"({"name": "Crate", "tag": "Usable", "position": [0, 0, 1.5], "components": [
               {"type": "BoxCollider", "size": [1, 2, 0.5], "center": [0, 1, 0]}]})");
    EXPECT_TRUE(ShooterPlayer::isHostage_picking);
    // The crate keeps its collider and still stops the ray, but no longer counts as usable. Such a
    // hit leaves the flag alone; only a ray that meets nothing clears it, as the last step shows.
    find("Crate")->setTag("Untagged");
    frames(1);
    EXPECT_TRUE(ShooterPlayer::isHostage_picking);  // something else in front: unchanged
    find("Crate")->SetActive(false);
    frames(1);
    EXPECT_FALSE(ShooterPlayer::isHostage_picking);
}

// The use-ray's first hit decides, however close together the shapes along it lie.
TEST_F(ShooterKit, TheUseRayGoesByWhatItMeetsFirst) {
    const std::string crate = R"({"name": "Crate", "tag": "Usable", "position": [0, 0, %Z%],
        "components": [{"type": "BoxCollider", "size": [1, 2, 0.5], "center": [0, 1, 0]}]})";
    const auto crateAt = [&](const char* z) {
        std::string c = crate;
        return c.replace(c.find("%Z%"), 3, z);
    };
    // The board fills z 1.15 to 1.25 and the crate at 1.5 fills 1.25 to 1.75, so the two touch and
    // only the order of the hits tells them apart.
    const std::string boardInFront = R"({"name": "Board", "position": [0, 0, 1.2],
        "components": [{"type": "BoxCollider", "size": [1, 2, 0.1], "center": [0, 1, 0]}]})";
    const struct {
        const char* what;
        std::string objects;
        bool picking;
    } cases[] = {
        {"a usable crate ahead", crateAt("1.5"), true},
        {"a board just in front of it", crateAt("1.5") + "," + boardInFront, false},
        {"a usable crate beyond reach", crateAt("4"), false},
        {"a usable crate behind", crateAt("-1.5"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshRange(c.objects);
        // freshRange has already run a frame, and a hit on something unusable leaves the flag as
        // it was. Clearing it here makes the next frame alone decide the case.
        ShooterPlayer::isHostage_picking = false;
        frames(1);
        EXPECT_EQ(ShooterPlayer::isHostage_picking, c.picking);
    }
    // An object tagged while the level runs is seen from the next frame on.
    freshRange(R"({"name": "Box", "position": [0, 0, 1.5], "components": [
        {"type": "BoxCollider", "size": [1, 2, 0.5], "center": [0, 1, 0]}]})");
    // Relies on the last case having left the flag false, since the untagged box does not change
    // it.
    EXPECT_FALSE(ShooterPlayer::isHostage_picking);
    find("Box")->setTag("Usable");
    frames(1);
    EXPECT_TRUE(ShooterPlayer::isHostage_picking);
}

TEST_F(ShooterKit, APoolLendsCopiesByIndexAndTakesThemBack) {
    range();
    ObjectPool* pool = ObjectPool::main();
    ASSERT_NE(pool, nullptr);
    GameObject* a = pool->Take(0, {1, 0, 1}, glm::quat(1, 0, 0, 0));
    // The last argument is the time in seconds after which the copy goes back by itself; a was
    // taken without one and stays out until it is returned.
    GameObject* b = pool->Take(0, {2, 0, 2}, glm::quat(1, 0, 0, 0), 1.0f);
    ASSERT_TRUE(a && b && a != b);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(pool->inUse(0), 2);
    // Full: the oldest copy is taken back into use.
    EXPECT_EQ(pool->Take(0, {3, 0, 3}, glm::quat(1, 0, 0, 0)), a);
    // The third Take did not make the pool grow: it still keeps the two copies set by sizes.
    EXPECT_EQ(pool->kept(0), 2);
    // The pool has one template, so only index 0 is valid. A wrong index gives nullptr from Take
    // and false from Return.
    EXPECT_EQ(pool->Take(4, {}, glm::quat(1, 0, 0, 0)), nullptr);
    EXPECT_FALSE(pool->Return(a, -1));
    EXPECT_FALSE(pool->Return(nullptr, 0));
    EXPECT_TRUE(pool->Return(a, 0));
    EXPECT_FALSE(a->activeSelf());
    // A returned copy hangs under the pool's object again, not where it was used.
    EXPECT_EQ(a->parent(), find("Pool"));
    seconds(1.1);  // b comes back by itself
    EXPECT_EQ(pool->inUse(0), 0);
    EXPECT_FALSE(b->activeSelf());
}

// A pooled effect is switched off when it goes back and on when it is taken again: a sound that
// plays on awake plays each time it comes on, and not while its source is switched off.
TEST_F(ShooterKit, ASoundThatPlaysOnAwakePlaysEachTimeItComesOn) {
    range(R"({"name": "Effect", "components": [
               {"type": "AudioSource", "clip": "rocket_blast", "playOnAwake": true}]},
             {"name": "Quiet", "components": [
               {"type": "AudioSource", "clip": "rocket_blast", "playOnAwake": true,
                "enabled": false}]})");
    auto* effect = find("Effect")->getComponent<AudioSource>();
    auto* quiet = find("Quiet")->getComponent<AudioSource>();
    EXPECT_EQ(effect->playCount(), 1);
    EXPECT_EQ(quiet->playCount(), 0);
    find("Effect")->SetActive(false);
    EXPECT_FALSE(effect->isPlaying());
    find("Effect")->SetActive(true);
    // No frame runs in between: switching the object on starts the sound at once.
    EXPECT_EQ(effect->playCount(), 2);
    EXPECT_TRUE(effect->isPlaying());
    // Here the object was active all along and only the component was off; enabling it counts as
    // coming on too.
    quiet->setEnabled(true);
    EXPECT_EQ(quiet->playCount(), 1);
}

TEST_F(ShooterKit, TheHerosEffectsAreReachedFromTheMainCamera) {
    range();
    WeaponEffects* fx = WeaponEffects::fromMainCamera();
    ASSERT_EQ(fx, first<WeaponEffects>());
    fx->ExplosionEffects({1, 2, 3});
    EXPECT_EQ(fx->explosions(), 1);
    // The lookup goes from the camera through playerObj to the hero, so cutting that link yields
    // nullptr though the hero still has its effects.
    find("Main Camera")->getComponent<CameraControl>()->playerObj = nullptr;
    EXPECT_EQ(WeaponEffects::fromMainCamera(), nullptr);
}

TEST_F(ShooterKit, AmmunitionGoesToACarriedWeaponUpToItsLimit) {
    // Both boxes lie four units ahead, out of the hero's reach, so nothing is picked up until the
    // test calls onTriggerEnter itself.
    range(R"({"name": "Box", "position": [0, 0, 4], "components": [
               {"type": "SphereCollider", "isTrigger": true, "radius": 0.5},
               {"type": "AmmoPickup", "weapon": "Hero/Weapons/Rifle", "rounds": 30}]},
             {"name": "Box2", "position": [0, 0, 4], "components": [
               {"type": "SphereCollider", "isTrigger": true, "radius": 0.5},
               {"type": "AmmoPickup", "rounds": 500}]})");
    auto* box = find("Box")->getComponent<AmmoPickup>();
    auto* box2 = find("Box2")->getComponent<AmmoPickup>();
    Collider& hero = *find("Hero")->getComponent<Collider>();
    box->onTriggerEnter(hero);  // the rifle is not carried: the box stays
    EXPECT_FALSE(box->taken());
    weapon("Rifle").carried = true;
    const int before = weapon("Rifle").reserve;
    box->onTriggerEnter(hero);
    EXPECT_EQ(weapon("Rifle").reserve, before + 30);
    // This box names no weapon, so its rounds go to the one in hand: 4 + 500 is cut to maxReserve.
    box2->onTriggerEnter(hero);  // the held pistol, capped at its limit
    EXPECT_EQ(weapon("Pistol").reserve, weapon("Pistol").maxReserve);
    frames(1);
    EXPECT_EQ(find("Box"), nullptr);
}

TEST_F(ShooterKit, AutomaticFireShootsOnlyWithATargetInTheSights) {
    range(R"({"name": "Auto", "components": [{"type": "AutoFire", "holder": "Hero/Weapons"}]})");
    // No button is held, so the shot is AutoFire's own. 0.1 s is within the pistol's interval,
    // which leaves time for one shot only.
    seconds(0.1);
    EXPECT_EQ(weapon("Pistol").shotsFired(), 1);
    // 1.5 radians is about 86 degrees, which turns the hero's line of fire well away from the
    // dummy.
    find("Hero")->transform().setRotation(glm::angleAxis(1.5f, glm::vec3(0, 1, 0)));
    // A second is ample for the two rounds left, so an unchanged count means there was no target,
    // not that the weapon was still waiting.
    seconds(1.0);
    EXPECT_EQ(weapon("Pistol").shotsFired(), 1);
}

}  // namespace
}  // namespace pounce::testing
