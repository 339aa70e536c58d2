// The fighter's line-of-fire check tells what a shot would meet from the shapes along the ray,
// past corpses and the shooter's own colliders as castShot looks past them; whatever it tells
// must hold what castShot itself meets.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "kits/shooter/shot_ray.h"
#include "physics/collider.h"

namespace pounce::testing {
namespace {

// A character: a capsule with a hit box inside it, alive or a corpse (it takes no damage).
std::string character(const std::string& name, float x, float z, bool alive) {
    return fmt::format(
        R"(,{{"name": "{}", "position": [{}, 0, {}], "components": [
             {{"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}},
             {{"type": "CharacterDamage", "hitPoints": {}, "ragdollDeath": false}}],
           "children": [{{"name": "HitBox", "components": [
             {{"type": "BoxCollider", "size": [0.5, 1.2, 0.5], "center": [0, 1, 0]}}]}}]}})",
        name, x, z, alive ? 100 : 0);
}

class LineOfFire : public GameFixture {
  protected:
    void yard() {
        std::string scene = R"({"objects": [
          {"name": "Ground", "components": [{"type": "GroundCollider", "size": [80, 0, 80]}]},
          {"name": "Hero", "tag": "Player", "components": [
             {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}],
           "children": [{"name": "Gun", "position": [0.3, 1.2, 0.5], "components": [
             {"type": "BoxCollider", "size": [0.1, 0.1, 0.6]}]}]},
          {"name": "Wall", "position": [0, 1, 25], "components": [
             {"type": "BoxCollider", "size": [30, 2, 0.5]}]},
          {"name": "Ball", "position": [-4, 0.8, 9], "components": [
             {"type": "SphereCollider", "radius": 0.7}]})";
        // The corpse in front of the one alive behind it, then a crowd of both farther on.
        scene += character("Corpse", 0, 5, false) + character("Behind", 0, 10, true);
        for (int i = 0; i < 30; ++i)
            scene += character(fmt::format("C{}", i), -9.0f + 0.6f * static_cast<float>(i),
                               12.0f + 1.3f * static_cast<float>(i % 7), i % 3 != 0);
        loadInline(scene + "]}");
        hero_ = find("Hero");
        ASSERT_NE(hero_, nullptr);
    }
    ShotRay ray(glm::vec3 from, glm::vec3 dir, float range) const {
        ShotRay r;
        r.origin = from;
        r.direction = dir;
        r.range = range;
        r.shooter = hero_;
        return r;
    }
    GameObject* hero_ = nullptr;
};

TEST_F(LineOfFire, WhatMayComeFirstHoldsWhatTheShotMeets) {
    yard();
    std::vector<ShotRay> rays;
    // Straight through the corpse at the one behind it, from the gun.
    rays.push_back(ray({0, 1.2f, 0.2f}, {0, 0, 1}, 40.0f));
    std::uint32_t state = 7;
    const auto next = [&state](float lo, float hi) {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 2000; ++i) {
        // From the gun (inside the hero's own capsule and near its gun) and from around the yard.
        const glm::vec3 from =
            i % 2 ? glm::vec3(next(-0.3f, 0.3f), next(0.6f, 1.6f), next(-0.3f, 0.6f))
                  : glm::vec3(next(-10, 10), next(0.3f, 2), next(-2, 20));
        rays.push_back(
            ray(from, {next(-1, 1), next(-0.2f, 0.2f), next(-0.2f, 1)}, i % 3 ? 16.0f : 40.0f));
    }
    std::vector<ShotTarget> mayBeFirst;
    int told = 0;
    for (std::size_t i = 0; i < rays.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "ray " << i);
        bool maybeNothing = false;
        if (!shotCandidates(rays[i], mayBeFirst, maybeNothing)) continue;
        ++told;
        ShotHit hit;
        if (!castShot(rays[i], hit)) {
            EXPECT_TRUE(maybeNothing);
            continue;
        }
        const auto it =
            std::find_if(mayBeFirst.begin(), mayBeFirst.end(),
                         [&](const ShotTarget& t) { return t.collider == hit.hit.collider; });
        ASSERT_NE(it, mayBeFirst.end()) << "the shot met " << hit.hit.collider->gameObject().path();
        EXPECT_EQ(it->receiver, hit.receiver);
    }
    EXPECT_GT(told, static_cast<int>(rays.size()) / 2);

    // Through the corpse: told without the full cast, and it is the one behind.
    bool maybeNothing = true;
    ASSERT_TRUE(shotCandidates(rays[0], mayBeFirst, maybeNothing));
    EXPECT_FALSE(maybeNothing);
    ASSERT_FALSE(mayBeFirst.empty());
    for (const ShotTarget& t : mayBeFirst)
        EXPECT_EQ(t.collider->gameObject().root(), find("Behind"));
}

}  // namespace
}  // namespace pounce::testing
