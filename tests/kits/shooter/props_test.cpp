// The shooter kit's props, body parts and what sticks to objects.
#include <string>

#include <gtest/gtest.h>

#include "game_fixture.h"
#include "kits/shooter/attachments.h"
#include "kits/shooter/body_part_damage.h"
#include "kits/shooter/character_damage.h"
#include "kits/shooter/props.h"
#include "kits/shooter/weapon_effects.h"
#include "physics/rigidbody.h"

namespace pounce::testing {
namespace {

// Damages props in one small scene loaded anew for each test, and checks what is left of them.
// Tests reach a component by path, hit it directly through ApplyDamage, then run frames or seconds
// so that removals and delayed blasts can happen. Blasts are counted by the WeaponEffects on Hero,
// the object the camera's playerObj names. The decal test builds its own object instead of using
// one from the scene.
class Props : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        loadInline(R"({"objects": [
          {"name": "Main Camera", "tag": "MainCamera",
           "components": [{"type": "Camera"}, {"type": "CameraControl", "playerObj": "Hero"}]},
          {"name": "Hero", "components": [{"type": "WeaponEffects"}]},
          {"name": "Crate", "position": [0, 0.5, 0], "components": [
            {"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "BreakableObject"}]},
          {"name": "Barrel", "position": [10, 0.5, 0], "components": [
            {"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "ExplosiveObject"}]},
          {"name": "Mine", "position": [30, 0.5, 0], "components": [
            {"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "Mine"}]},
          {"name": "Near", "position": [12.5, 0.5, 0], "components": [
            {"type": "BoxCollider", "size": [1, 1, 1]},
            {"type": "BreakableObject", "hitPoints": 1000}]},
          {"name": "Fruit", "position": [0, 3, 10], "components": [
            {"type": "Rigidbody", "isKinematic": true}, {"type": "SphereCollider"},
            {"type": "FallingFruit"}]},
          {"name": "Soldier", "position": [0, 0, -10], "components": [
            {"type": "CharacterDamage", "hitPoints": 100, "ragdollDeath": false}],
           "children": [{"name": "Head", "components": [
             {"type": "SphereCollider", "radius": 0.2},
             {"type": "BodyPartDamage", "damageMultiplier": 3}]}]}
        ]})");
        frames(1);
    }
    // Dereferences unchecked, so the path must name a live object that has a T. To test that
    // something is gone, compare find() with nullptr.
    template <class T>
    T& at(const char* path) {
        return *find(path)->getComponent<T>();
    }
    int explosions() { return at<WeaponEffects>("Hero").explosions(); }
};

TEST_F(Props, ABreakableObjectBreaksOnceItsHitPointsAreGone) {
    auto& crate = at<BreakableObject>("Crate");
    crate.ApplyDamage(30.0f);
    // The scene sets no hit points for the crate, so it starts at its default: 40 - 30 = 10, then
    // -20, and the third hit changes nothing.
    EXPECT_FLOAT_EQ(crate.hitPoints, 10.0f);
    EXPECT_FALSE(crate.isBroken());
    crate.ApplyDamage(30.0f);
    crate.ApplyDamage(30.0f);
    EXPECT_TRUE(crate.isBroken());
    EXPECT_FLOAT_EQ(crate.hitPoints, -20.0f) << "a broken object takes no more";
    // The object goes during this frame, so the crate reference must not be used after it.
    frames(1);
    EXPECT_EQ(find("Crate"), nullptr);
}

TEST_F(Props, ExplosivesBlowUpAMomentLaterAndHurtWhatIsAround) {
    // 59 + 1 makes up the barrel's 60 hit points, so the first hit alone must not set it off.
    at<ExplosiveObject>("Barrel").ApplyDamage(59.0f);
    seconds(0.5);
    EXPECT_NE(find("Barrel"), nullptr) << "hit points left";
    at<ExplosiveObject>("Barrel").ApplyDamage(1.0f);
    EXPECT_NE(find("Barrel"), nullptr);
    seconds(0.3);
    EXPECT_EQ(find("Barrel"), nullptr);
    EXPECT_EQ(explosions(), 1);
    // 150 x (1 - 2.5 / 5) at 2.5 units.
    EXPECT_NEAR(at<BreakableObject>("Near").hitPoints, 1000.0f - 75.0f, 1e-3f);

    at<Mine>("Mine").ApplyDamage(0.5f);  // any hit sets a mine off
    seconds(0.2);
    EXPECT_EQ(find("Mine"), nullptr);
    EXPECT_EQ(explosions(), 2);
}

TEST_F(Props, AStruckFruitFallsAndABodyPartHandsItsHitToItsCharacter) {
    auto& fruit = at<FallingFruit>("Fruit");
    fruit.ApplyDamage(5.0f);
    EXPECT_TRUE(fruit.hasFallen());
    EXPECT_FALSE(find("Fruit")->getComponent<Rigidbody>()->isKinematic());
    seconds(0.5);
    // It started at height 3; a body still kinematic would have stayed there.
    EXPECT_LT(find("Fruit")->transform().position().y, 2.5f);

    // The multiplier of 3 makes this 60: 100 falls to 40, and the second hit takes it below zero.
    at<BodyPartDamage>("Soldier/Head").ApplyDamage(20.0f);
    EXPECT_FLOAT_EQ(at<CharacterDamage>("Soldier").hitPoints, 40.0f);
    at<BodyPartDamage>("Soldier/Head").ApplyDamage(20.0f);
    EXPECT_TRUE(at<CharacterDamage>("Soldier").isDead());
}

TEST_F(Props, AFadingDecalGoesAfterItsTime) {
    GameObject& mark = engine().createObject("Mark");
    auto& decal = mark.addComponent<FadingDecal>();
    decal.fadeSeconds = 1.0f;
    seconds(0.9);
    // The decal's object is switched off, not destroyed, so mark stays usable for the check after
    // 1.1 s.
    EXPECT_TRUE(mark.activeSelf());
    seconds(0.2);
    EXPECT_FALSE(mark.activeSelf());
}

}  // namespace
}  // namespace pounce::testing
