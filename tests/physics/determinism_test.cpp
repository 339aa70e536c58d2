// The same run twice gives the same positions to the last bit.
#include <cstring>

#include "physics/character_controller.h"
#include "physics_fixture.h"

namespace pounce::testing {
namespace {

// Builds a new engine on each call, so two calls share no scene. The result holds seven floats for
// each of the 32 watched objects, in the order they were added.
std::vector<float> playRun() {
    Engine engine;
    engine.addSystem(std::make_unique<PhysicsSystem>());
    engine.createObject("Ground").addComponent<GroundCollider>();
    std::vector<GameObject*> watched;
    // Five columns and six layers of mixed shapes with rising mass. Body 7 is a box at x 1.8, y
    // 1.8, z 0.3 with mass 1.7.
    for (int i = 0; i < 30; ++i) {
        GameObject& o = engine.createObject("Body" + std::to_string(i));
        o.transform().setPosition({static_cast<float>(i % 5) * 0.9f,
                                   1.0f + 0.8f * static_cast<float>(i / 5),
                                   static_cast<float>(i % 3) * 0.3f});
        if (i % 2) {
            o.addComponent<BoxCollider>().setSize(glm::vec3(0.6f));
        } else {
            o.addComponent<SphereCollider>().setRadius(0.35f);
        }
        o.addComponent<Rigidbody>().setMass(1.0f + 0.1f * static_cast<float>(i));
        // The engine owns the objects; these pointers are read before it goes out of scope.
        watched.push_back(&o);
    }
    GameObject& pusher = engine.createObject("Pusher");
    pusher.transform().setPosition({-3, 0.5f, 0});
    pusher.addComponent<BoxCollider>();
    pusher.addComponent<Rigidbody>().setIsKinematic(true);
    GameObject& hero = engine.createObject("Hero");
    hero.transform().setPosition({2, 0, -3});
    auto& cc = hero.addComponent<CharacterController>();
    cc.setCenter({0, 1, 0});
    watched.push_back(&pusher);
    watched.push_back(&hero);
    for (int f = 0; f < 300; ++f) {
        // Over 300 frames the pusher travels 9 units, from x -3 to 6, right through the pile.
        pusher.transform().translate({0.03f, 0, 0});
        // The downward part keeps pressing the hero to the ground while it walks toward the pile
        // from z -3.
        cc.Move({0.01f, -0.1f, 0.03f});
        engine.frame();
    }
    std::vector<float> out;
    for (GameObject* o : watched) {
        const glm::vec3 p = o->transform().position();
        const glm::quat q = o->transform().rotation();
        out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return out;
}

TEST(PhysicsDeterminism, SameRunTwiceGivesTheSamePositions) {
    const auto a = playRun();
    const auto b = playRun();
    ASSERT_EQ(a.size(), b.size());
    // Comparing bytes is stricter than comparing floats: 0 and -0 would count as different.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace pounce::testing
