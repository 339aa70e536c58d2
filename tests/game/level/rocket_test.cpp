// Rockets: the blast's falloff and line of sight, removal after a hit, pooled rockets.
#include <string>

#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "game/level/explosive_rocket.h"
#include "game/level/rocket_object.h"
#include "kits/shooter/character_damage.h"
#include "kits/shooter/object_pool.h"
#include "kits/shooter/props.h"
#include "level_test_support.h"

namespace pounce::testing {
namespace {

using game::Explosiverocket;

// A rocket at the origin (static, with its sound, no effects to find) and whatever else is given.
std::string yard(const std::string& more) {
    return R"({"objects": [
      {"name": "Rocket", "layer": 2, "position": [0, 0.5, 0], "components": [
        {"type": "SphereCollider", "radius": 0.2}, {"type": "Renderer"},
        {"type": "AudioSource", "clip": "rocket_blast"},
        {"type": "Explosiverocket", "blastMask": 10753}]})" +
           more + "]}";
}
std::string crate(const std::string& name, glm::vec3 at, int layer = 0) {
    return R"(, {"name": ")" + name + R"(", "layer": )" + std::to_string(layer) +
           R"(, "position": [)" + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " +
           std::to_string(at.z) + R"(], "components": [
        {"type": "BoxCollider", "size": [1, 1, 1]},
        {"type": "BreakableObject", "hitPoints": 1000}]})";
}

class Rockets : public LevelFixture {
  protected:
    Explosiverocket& rocket() { return *find("Rocket")->getComponent<Explosiverocket>(); }
    float hitPoints(const std::string& path) {
        return find(path)->getComponent<BreakableObject>()->hitPoints;
    }
    // Sets the rocket off and runs past its blast.
    void blast() {
        frames(1);
        rocket().ApplyDamage(rocket().hitPoints + 1.0f);
        seconds(0.25);
    }
};

TEST_F(Rockets, DamageFallsOffWithDistanceAndAHitRemovesTheRocket) {
    struct Case {
        float distance;
        float damage;
        bool removed;
    };
    // At the very centre there is no direction to cast a ray in: full damage all the same.
    for (const Case c : {Case{0.0f, 200.0f, true}, Case{3.5f, 100.0f, true},
                         Case{6.5f, 200.0f * (1.0f - 6.5f / 7.0f), true}, Case{6.97f, 0.0f, false},
                         Case{7.4f, 0.0f, false}}) {
        SCOPED_TRACE(c.distance);
        freshGame();
        loadInline(yard(crate("Crate", {c.distance, 0.5f, 0.0f})));
        blast();
        EXPECT_NEAR(hitPoints("Crate"), 1000.0f - c.damage, 1e-3f);
        EXPECT_EQ(find("Rocket") == nullptr, c.removed);
    }
}

TEST_F(Rockets, AHitRemovesTheRocketAtTheEndOfTheFrameAfterTheWholeBlast) {
    loadInline(yard(crate("Near", {2, 0.5f, 0}) + crate("Far", {-5, 0.5f, 0})));
    frames(1);
    rocket().damageDelay = 0.0f;
    rocket().ApplyDamage(200.0f);
    frames(1);  // the delay ends at the next frame: the blast runs in it
    EXPECT_LT(hitPoints("Near"), 1000.0f);
    EXPECT_LT(hitPoints("Far"), 1000.0f) << "targets after the first hit are still reached";
    EXPECT_EQ(find("Rocket"), nullptr);
}

TEST_F(Rockets, TargetsAreReachedByLayerAndOnlyInSight) {
    loadInline(yard(crate("Prop", {3.5f, 0.5f, 0}) + crate("Hidden", {-4, 0.5f, 0}) +
                    crate("OtherLayer", {0, 0.5f, 3.5f}, 9) + R"(,
      {"name": "Wall", "layer": 8, "position": [-2, 1, 0],
       "components": [{"type": "BoxCollider", "size": [0.4, 2, 3]}]},
      {"name": "Soldier", "layer": 13, "position": [0, 0.5, -3.5], "components": [
        {"type": "CapsuleCollider", "radius": 0.4, "height": 1.0},
        {"type": "CharacterDamage", "hitPoints": 1000, "ragdollDeath": false},
        {"type": "BodyPartDamage"}]})"));
    blast();
    EXPECT_FLOAT_EQ(hitPoints("Prop"), 900.0f);
    EXPECT_FLOAT_EQ(hitPoints("Hidden"), 1000.0f) << "behind the wall";
    EXPECT_FLOAT_EQ(hitPoints("OtherLayer"), 1000.0f) << "layer 9 is only pushed";
    // The character's own damage and its body part's, which hands the hit on: twice.
    EXPECT_FLOAT_EQ(find("Soldier")->getComponent<CharacterDamage>()->hitPoints, 800.0f);
}

// The hero's effects found from the main camera, as in a level: explosions are made from their
// template, which carries the blast's sound.
const char* kHeroEffects = R"(,
  {"name": "Main Camera", "tag": "MainCamera",
   "components": [{"type": "Camera"}, {"type": "CameraControl", "playerObj": "Hero"}]},
  {"name": "Hero", "position": [0, 0.5, -30],
   "components": [{"type": "WeaponEffects", "explosion": "Explosion"}]})";

// A blast that strikes something removes the rocket at the end of its frame; the blast must
// still be heard to its end, pitched down with the time scale, and a blast that strikes nothing
// the same.
TEST_F(Rockets, EveryBlastIsHeardToItsEndAtThePitchOfTheTimeScale) {
    struct Case {
        float scale;
        bool strikes;
    };
    for (const Case c : {Case{1.0f, true}, Case{0.5f, true}, Case{1.0f, false}}) {
        SCOPED_TRACE(::testing::Message() << "time scale " << c.scale << ", strikes " << c.strikes);
        freshGame();
        loadInline(yard((c.strikes ? crate("Crate", {2, 0.5f, 0}) : std::string()) + kHeroEffects));
        Time::setTimeScale(c.scale);
        blast();
        seconds(0.25);  // at half speed the blast's delay takes twice as long
        EXPECT_EQ(find("Rocket") == nullptr, c.strikes);
        std::vector<AudioSource*> blasting;
        engine().scenes().activeScene()->forEachObject([&](GameObject& o) {
            for (AudioSource* a : o.componentsOf<AudioSource>())
                if (a->isPlaying() && a->lastPlayed() && a->lastPlayed()->name == "rocket_blast")
                    blasting.push_back(a);
        });
        ASSERT_EQ(blasting.size(), 1u) << "one blast is heard";
        EXPECT_GE(blasting[0]->pitch, 0.75f * c.scale);
        EXPECT_LE(blasting[0]->pitch, c.scale);
        EXPECT_EQ(traced("sound").size(), 1u);
        // The clip is 1.5 s at a pitch of at most 1: it plays on for a second more at least.
        const Handle<AudioSource> heard(blasting[0]);
        Time::setTimeScale(1.0f);
        seconds(1.0);
        ASSERT_TRUE(heard.get());
        EXPECT_TRUE(heard->isPlaying());
    }
}

class PooledRockets : public Rockets {
  protected:
    void SetUp() override {
        Rockets::SetUp();
        loadInline(R"({"objects": [
          {"name": "Pool", "components": [
            {"type": "ObjectPool", "templates": ["Explosion", "Rocket"], "sizes": [1, 1]}]},
          {"name": "Ground", "layer": 8, "components": [
            {"type": "GroundCollider", "size": [100, 0, 100]}]},
          {"name": "Crate", "position": [3, 0.5, 20], "components": [
            {"type": "BoxCollider", "size": [1, 1, 1]},
            {"type": "BreakableObject", "hitPoints": 1000}]}]})");
        frames(1);
    }
    ObjectPool& pool() { return *first<ObjectPool>(); }
    GameObject* take(glm::vec3 at) {
        GameObject* r = pool().Take(1, at, glm::quat(1, 0, 0, 0));
        r->getComponent<Explosiverocket>()->objectPoolIndex = 1;
        return r;
    }
};

TEST_F(PooledRockets, ARocketThatStruckSomethingNeverComesBackFromThePool) {
    GameObject* first = take({0, 0.5f, 20});
    Handle<GameObject> alive(first);
    seconds(1.3);  // the fuse, the delay, the blast: the crate is struck
    EXPECT_LT(hitPoints("Crate"), 1000.0f);
    EXPECT_FALSE(alive.get());
    EXPECT_EQ(pool().kept(1), 0);
    GameObject* next = take({0, 0.5f, -20});
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->activeInHierarchy());
    EXPECT_FALSE(next->getComponent<Explosiverocket>()->detonated);
}

TEST_F(PooledRockets, ARocketTakenBackBeforeItsBlastDoesNotBlowUpLater) {
    GameObject* r = take({0, 0.5f, 20});
    seconds(1.1);  // fuse run out: the blast is due 0.2 s later
    ASSERT_TRUE(r->getComponent<Explosiverocket>()->detonated);
    // The pool holds one rocket, in use: taking another hands the same one out again.
    GameObject* again = take({0, 0.5f, 20});
    ASSERT_EQ(again, r);
    again->getComponent<Explosiverocket>()->ResetExplosiveObject();
    seconds(0.5);
    EXPECT_FLOAT_EQ(hitPoints("Crate"), 1000.0f) << "the old countdown ended with the reuse";
    EXPECT_FALSE(r->getComponent<Explosiverocket>()->detonated);
    EXPECT_TRUE(r->getComponent<Renderer>()->enabled());
}

}  // namespace
}  // namespace pounce::testing
