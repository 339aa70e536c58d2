#pragma once
// The physics core: Bullet's dynamics world behind plain ids and value types. One body is one
// rigid object with any number of shapes; trigger shapes ride along with it but only report
// overlaps. The engine-facing layer maps components onto these bodies.
#include <cstddef>
#include <memory>
#include <vector>

#include "physics/core/types.h"

namespace pounce::phys {

struct BodyDesc {
    Motion motion = Motion::Static;
    float mass = 1.0f;
    int layer = 0;  // 0..31, what queries filter on
    bool gravity = true;
    bool freezeRotation = false;
    float drag = 0.0f;  // velocity lost per second, as a fraction: v *= 1 - drag * dt
    float angularDrag = 0.05f;
    Pose pose;
    std::vector<Shape> shapes;
};

class PhysicsWorld {
  public:
    explicit PhysicsWorld(glm::vec3 gravity = glm::vec3(0.0f, -9.81f, 0.0f));
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    BodyId create(const BodyDesc& desc);
    void destroy(BodyId id);
    bool contains(BodyId id) const;

    // Changing the make-up of a body keeps its pose and velocity.
    void setShapes(BodyId id, const std::vector<Shape>& shapes);
    const std::vector<Shape>& shapes(BodyId id) const;
    void setMotion(BodyId id, Motion motion, float mass);
    Motion motion(BodyId id) const;
    void setLayer(BodyId id, int layer);
    int layer(BodyId id) const;
    void setGravityEnabled(BodyId id, bool enabled);
    void setFreezeRotation(BodyId id, bool frozen);
    void setDrag(BodyId id, float linear, float angular);

    Pose pose(BodyId id) const;
    // Jumps there (velocity kept) and wakes the bodies around the old and new places.
    void teleport(BodyId id, const Pose& pose);
    // Kinematic bodies: be there now, and push what is in the way over the next step as if the
    // body had moved there at constant speed.
    void moveKinematic(BodyId id, const Pose& pose);

    glm::vec3 linearVelocity(BodyId id) const;
    void setLinearVelocity(BodyId id, glm::vec3 v);
    glm::vec3 angularVelocity(BodyId id) const;
    void setAngularVelocity(BodyId id, glm::vec3 w);
    // Forces act over the next step; impulses change the velocity at once. All wake the body.
    void addForce(BodyId id, glm::vec3 force);
    void addImpulse(BodyId id, glm::vec3 impulse);
    void addForceAtPoint(BodyId id, glm::vec3 force, glm::vec3 worldPoint);
    void addImpulseAtPoint(BodyId id, glm::vec3 impulse, glm::vec3 worldPoint);
    void addTorque(BodyId id, glm::vec3 torque);
    void addTorqueImpulse(BodyId id, glm::vec3 impulse);
    float mass(BodyId id) const;

    bool sleeping(BodyId id) const;
    void wake(BodyId id);
    void sleep(BodyId id);

    glm::vec3 gravity() const;
    void setGravity(glm::vec3 g);

    // Objects whose boxes overlap are paired, and every pair costs a contact manifold (some
    // 2.5 KB), narrow-phase work each step and a look when any object leaves: a pile of n
    // bodies in one spot makes n²/2 of them (2,000 overlapping boxes took 5 GB and 20 s for ten
    // frames). Levels have under 200 pairs, a horde of 4,000 enemies 140. Past this many pairs
    // at once new ones are refused, and counted: the scene asks more than a level can hold.
    static constexpr int kMaxTouchingPairs = 8'192;
    // Dynamic bodies pair with everything, and the broadphase compares every two that moved,
    // refused or not: past this many a new dynamic body is made static (it stays where it is).
    static constexpr std::size_t kMaxDynamicBodies = 2'048;
    // Dynamic bodies made static so far.
    long long refusedBodies() const;
    // Pairs refused so far, and the pairs there are now.
    long long refusedPairs() const;
    int touchingPairs() const;

    void step(float dt);
    // Shapes in touch after the last step, sorted by (a, b).
    const std::vector<Contact>& contacts() const;
    // Dynamic bodies that moved in the last step (awake), in id order.
    const std::vector<BodyId>& movedBodies() const;
    // A dynamic body's velocity as the last step began (zero if it was asleep).
    glm::vec3 velocityBeforeStep(BodyId id) const;

    // Closest hit along a ray; dir need not be unit length.
    bool raycast(glm::vec3 origin, glm::vec3 dir, float maxDistance, const QueryFilter& filter,
                 RayHit& hit) const;
    // The shapes the closest-hit ray may report, told from their geometry without the
    // library's iterated cast of a capsule: its hit is one of `contenders`, or none when not
    // `surelyMeets`. False when one that may come first is a shape whose part it cannot name
    // (ask the ray).
    bool mayMeetFirst(glm::vec3 origin, glm::vec3 dir, float maxDistance, const QueryFilter& filter,
                      std::vector<ShapeRef>& contenders, bool& surelyMeets) const;
    // Every shape the ray crosses, nearest first.
    std::vector<RayHit> raycastAll(glm::vec3 origin, glm::vec3 dir, float maxDistance,
                                   const QueryFilter& filter) const;
    // Sweeps a box, sphere or capsule; surfaces it is already leaving do not stop it.
    bool sweep(const Shape& shape, const Pose& from, glm::vec3 dir, float distance,
               const QueryFilter& filter, SweepHit& hit) const;
    // Shapes that overlap a box, sphere or capsule placed at `at`, sorted by ref.
    std::vector<ShapeRef> overlap(const Shape& shape, const Pose& at,
                                  const QueryFilter& filter) const;
    // The deepest penetration into each overlapping shape, sorted by ref.
    std::vector<Penetration> penetrations(const Shape& shape, const Pose& at,
                                          const QueryFilter& filter) const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace pounce::phys
