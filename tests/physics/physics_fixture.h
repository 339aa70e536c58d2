/*
 * Gives physics tests an engine with its physics system in place, helpers that build objects with
 * colliders, and a component that records callbacks as text. A test places objects, advances time
 * with steps() or whole frames, and then reads transforms, queries or the log. Objects belong to
 * the engine, so the references handed out last as long as the engine keeps the object. Boxes and
 * balls carry their name as their tag, which is what lets a log line tell one from another.
 */
#pragma once
// A running engine with the physics system, and a few ways to put things in it.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "physics/box_collider.h"
#include "physics/collision_listener.h"
#include "physics/ground_collider.h"
#include "physics/physics_system.h"
#include "physics/rigidbody.h"
#include "physics/sphere_collider.h"

namespace pounce::testing {

// Writes every physics callback it receives as "<what> <other's tag>".
class ContactLog : public Component, public CollisionListener {
  public:
    std::vector<std::string> lines;
    // Matches the whole line, tag included: "enter Ground" does not count "trigger-enter Ground".
    int count(const std::string& line) const {
        int n = 0;
        for (const auto& l : lines)
            n += l == line;
        return n;
    }
    void onCollisionEnter(const Collision& c) override { add("enter", c.gameObject->tag()); }
    void onCollisionStay(const Collision& c) override { add("stay", c.gameObject->tag()); }
    void onCollisionExit(const Collision& c) override { add("exit", c.gameObject->tag()); }
    void onTriggerEnter(Collider& o) override { add("trigger-enter", o.gameObject().tag()); }
    void onTriggerStay(Collider& o) override { add("trigger-stay", o.gameObject().tag()); }
    void onTriggerExit(Collider& o) override { add("trigger-exit", o.gameObject().tag()); }

  private:
    void add(const char* what, const std::string& tag) {
        lines.push_back(std::string(what) + " " + tag);
    }
};

class PhysicsFixture : public ::testing::Test {
  protected:
    PhysicsFixture() {
        engine.addSystem(std::make_unique<PhysicsSystem>());
        // A borrowed pointer: the engine took ownership of the system in the line above.
        physics = engine.system<PhysicsSystem>();
    }

    GameObject& object(const std::string& name, glm::vec3 at, const std::string& tag = "Untagged") {
        GameObject& o = engine.createObject(name);
        o.setTag(tag);
        o.transform().setPosition(at);
        return o;
    }
    GameObject& ground() {
        GameObject& o = object("Ground", glm::vec3(0.0f), "Ground");
        o.addComponent<GroundCollider>();
        return o;
    }
    // The size is the full edge length, unlike the half extents of the physics core. No rigid body
    // is added, so a test that wants the box to move by physics adds one itself.
    GameObject& box(const std::string& name, glm::vec3 at, glm::vec3 size, bool trigger = false) {
        GameObject& o = object(name, at, name);
        auto& c = o.addComponent<BoxCollider>();
        c.setSize(size);
        c.setIsTrigger(trigger);
        return o;
    }
    // A dynamic ball with a rigid body.
    GameObject& ball(const std::string& name, glm::vec3 at, float radius = 0.5f) {
        GameObject& o = object(name, at, name);
        o.addComponent<SphereCollider>().setRadius(radius);
        o.addComponent<Rigidbody>();
        return o;
    }
    // Runs whole frames until exactly n more fixed steps have happened.
    void steps(int n) {
        // fixedTime is a running sum and may land a hair below the ideal value. The 1e-9 absorbs
        // that; without it the loop could run one frame too many. From time 0, steps(3) stops once
        // fixedTime reaches 0.06 less that margin.
        const double target = engine.time().fixedTime + 0.02 * n - 1e-9;
        while (engine.time().fixedTime < target)
            engine.frame();
    }

    Engine engine;
    PhysicsSystem* physics = nullptr;
};

}  // namespace pounce::testing
