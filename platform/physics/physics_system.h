#pragma once
// The physics system: owns the world, keeps it in step with the scene, steps it once per fixed
// step and delivers contact and trigger callbacks. Game code finds it with
// pounce::Engine::current().system<PhysicsSystem>() (or PhysicsSystem::find()), though the
// Physics facade and the components are usually all it needs.
//
// Each fixed step: transforms moved and fields changed since the last step are pushed into the
// world, the world steps exactly once by the fixed step, awake bodies write their poses back,
// then callbacks go out, ordered by registration and never to a removed or inactive object.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/system.h"
#include "physics/core/physics_world.h"
#include "physics/physics_entries.h"

namespace pounce {

class Collider;
class Engine;
class GameObject;
class Rigidbody;
class Transform;

class PhysicsSystem : public System {
  public:
    PhysicsSystem();
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // The running engine's physics system, or null.
    static PhysicsSystem* find();

    void fixedStep(double dt) override;

    // The most colliders the world takes (a horde of 4,000 enemies has 8,000): each one that
    // comes in is tested against every box it overlaps, so a pile of n costs n² as it comes in,
    // about 7 s for 10,000 rigid bodies in one spot. Past the bound a
    // collider is left out of the world and a content error is reported once.
    static constexpr std::size_t kMaxColliders = 10'000;

    phys::PhysicsWorld& world() { return world_; }
    const phys::PhysicsWorld& world() const { return world_; }

    // Pushes transforms moved and fields changed since the last step into the world. Queries
    // and the character controller do this first unless autoSyncTransforms is off. Colliders
    // are told of their changes as they happen (transform watchers, field setters), so this
    // looks only at those that changed, never at every collider.
    void syncTransforms();
    bool autoSyncTransforms = true;

    Collider* colliderAt(phys::ShapeRef ref) const;
    Rigidbody* rigidbodyOf(const Collider& c) const;
    // The world body a collider lives in (its rigid body's, or its own).
    phys::BodyId bodyOf(const Collider& c) const;
    // Colliders in the world, in the order they came in.
    std::vector<Collider*> colliders() const;
    // The colliders behind shapes, each once, in the order they came into the world.
    std::vector<Collider*> collidersAt(const std::vector<phys::ShapeRef>& refs) const;

    // Hooks of the components.
    void add(Collider& c);
    void remove(Collider& c);
    void add(Rigidbody& rb);
    // Its colliders carry on as statics or as parts of a body further up: at once, or (from a
    // destructor) at the next sync.
    void remove(Rigidbody& rb, bool reattachNow = true);
    // Applies a body's changed fields to the world now.
    void refresh(physics_detail::BodyEntry& body);
    // Brings one body up to date with its fields and transform now.
    void sync(Rigidbody& rb);
    // A collider that moves itself (the character controller) has moved its object.
    void movedItself(Collider& c);
    // A field a collider's shape is made from, or a body's setting, changed: it is looked at
    // again at the next sync.
    void changed(Collider& c);
    void changed(Rigidbody& rb);
    // Puts a collider or a body on the list for the next sync (once).
    void queue(physics_detail::ColliderEntry& e);
    void queue(physics_detail::BodyEntry& b);
    // The velocity a collider's body had before the last step (zero for statics).
    glm::vec3 velocityBeforeStep(const Collider& c) const;

  private:
    using ColliderEntry = physics_detail::ColliderEntry;
    using BodyEntry = physics_detail::BodyEntry;

    struct Owner {
        BodyEntry* body = nullptr;
        ColliderEntry* collider = nullptr;
    };

    struct Pair {
        std::uint64_t a = 0;  // collider serials, a < b
        std::uint64_t b = 0;
        // Their entries as the step found them: good while no collider has left since
        // (`removals_ == gatheredAt_`), null for a pair that ended.
        ColliderEntry* entryA = nullptr;
        ColliderEntry* entryB = nullptr;
        bool trigger = false;
        bool awake = false;
        glm::vec3 point{0.0f};
        glm::vec3 normal{0.0f};  // toward a
    };
    enum class Phase { Enter, Stay, Exit };
    struct Event {
        Phase phase;
        Pair pair;
    };

    BodyEntry* nearestBody(const Collider& c) const;
    void attach(ColliderEntry& e);
    void detach(ColliderEntry& e);
    // Its object's transform tells it of changes while it is registered.
    physics_detail::ObjectWatch& watchOf(Transform& t);
    void forget(Transform& t);
    void watch(ColliderEntry& e);
    void unwatch(ColliderEntry& e);
    void watch(BodyEntry& b);
    void unwatch(BodyEntry& b);
    void rebuildShapes(BodyEntry& b);
    void adoptOrphans();
    phys::Shape placedShape(const ColliderEntry& e) const;
    phys::Pose ownPose(const ColliderEntry& e) const;
    void syncBody(BodyEntry& b);
    void syncCollider(ColliderEntry& e);
    void writeBack();
    // A content error, once: the world refused pairs past its limit.
    void reportPairLimit();
    // A content error, once: a rigid body past the world's bound for moving ones stands still.
    void reportHeldStill(const Rigidbody& rb);
    void reportLeftOut(const Collider& c);
    ColliderEntry* entryAt(phys::ShapeRef ref) const;
    // A collider in the world under this registration; null once it has left.
    ColliderEntry* entryBySerial(std::uint64_t serial) const;
    // The collider of a registration that is still in the world and running, or null; `known`
    // is its entry as the last step found it, if it had one.
    Collider* live(std::uint64_t serial, ColliderEntry* known) const;
    void gatherEvents();
    void deliver(const Event& ev);
    void deliverSide(Phase phase, const Pair& p, bool sideA);

    phys::PhysicsWorld world_;
    std::vector<std::unique_ptr<ColliderEntry>> colliders_;  // serial order
    std::vector<std::unique_ptr<BodyEntry>> bodies_;         // serial order
    // Who owns each world body, by id (ids only grow and are never reused; empty for ids gone):
    // one load where a hash lookup per contact, per moved body and per ray's shape showed.
    std::vector<Owner> owners_;
    Owner ownerOf(phys::BodyId id) const { return id < owners_.size() ? owners_[id] : Owner{}; }
    void own(phys::BodyId id, Owner owner);
    std::unordered_map<const Transform*, std::unique_ptr<physics_detail::ObjectWatch>> watches_;
    // To sync: moved, reshaped, set otherwise or on a new layer; and the lists being synced
    // (kept for their memory).
    std::vector<ColliderEntry*> changed_;
    std::vector<ColliderEntry*> syncing_;
    std::vector<BodyEntry*> changedBodies_;
    std::vector<BodyEntry*> syncingBodies_;
    std::vector<BodyEntry*> reshaped_;    // bodies whose parts changed shape in this sync
    std::vector<std::uint64_t> orphans_;  // serials of colliders waiting for a body to join
    std::uint64_t nextSerial_ = 1;
    std::vector<Pair> pairs_;
    std::vector<Pair> current_;
    std::vector<Event> events_;
    std::uint64_t removals_ = 0;    // colliders that have left the world so far
    std::uint64_t gatheredAt_ = 0;  // removals_ when the last step's pairs were found
    bool pairLimitReported_ = false;
    bool heldStillReported_ = false;
    bool leftOutReported_ = false;
};

// Installs the physics system in an engine.
void installPhysics(Engine& engine);

}  // namespace pounce
