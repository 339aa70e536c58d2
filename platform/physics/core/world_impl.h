#pragma once
// Inside the physics core: how a body is laid out in Bullet (private to the physics layer).
//
// A body is one btRigidBody for its solid shapes (the shape itself when there is one, else a
// compound) plus one follower object per trigger shape, moved along with the body. Every Bullet
// object points back at its Body; its user index is the trigger's shape index, or -1 for the
// solid part.
#include <algorithm>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "physics/core/bullet_shapes.h"
#include "physics/core/physics_world.h"
#include "physics/core/ray_answers.h"

namespace pounce::phys {

// Broadphase groups. Static and kinematic solids only meet dynamic bodies and triggers;
// triggers meet everything, statics included, so a trigger can sense any collider.
namespace group {
inline constexpr int Static = 1;
inline constexpr int Kinematic = 2;
inline constexpr int Dynamic = 4;
inline constexpr int Trigger = 8;
inline constexpr int All = Static | Kinematic | Dynamic | Trigger;
}  // namespace group

struct TriggerPart {
    int shapeIndex = -1;
    btTransform local;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
};

struct Body {
    BodyId id = NoBody;
    BodyDesc desc;  // desc.pose is only the starting pose; the solid part holds the live one
    std::unique_ptr<btRigidBody> solid;
    std::unique_ptr<btCollisionShape> solidShape;
    std::vector<std::unique_ptr<btCollisionShape>> children;  // a compound's parts
    std::vector<int> childShape;  // solid part (or compound child) -> shape index
    bool compound = false;
    btTransform shapeOffset = btTransform::getIdentity();  // body pose -> solid part
    btTransform partToBody = btTransform::getIdentity();   // its inverse, worked out once
    std::vector<TriggerPart> triggers;
    btVector3 velocityBeforeStep{0, 0, 0};
    // The solid's box where a static or kinematic body last stood, when known: only our own
    // moves change where such a body stands, and a teleport needs the box it leaves.
    bool boxKnown = false;
    btVector3 boxMin{0, 0, 0}, boxMax{0, 0, 0};

    bool hasSolid() const { return !childShape.empty(); }
    bool dynamic() const { return desc.motion == Motion::Dynamic; }
    btTransform bodyTransform() const { return solid->getWorldTransform() * partToBody; }
    // The shape index a Bullet object and child index stand for.
    int shapeIndexOf(const btCollisionObject* object, int childIndex) const {
        if (object->getUserIndex() >= 0) return object->getUserIndex();
        if (childShape.empty()) return -1;
        if (compound && childIndex >= 0 && childIndex < static_cast<int>(childShape.size()))
            return childShape[static_cast<std::size_t>(childIndex)];
        return childShape.front();
    }
};

// Lets the broadphase pair objects as their groups allow, up to kMaxTouchingPairs pairs at once;
// a pair past that is refused and counted.
struct PairLimit : btOverlapFilterCallback {
    const btOverlappingPairCache* cache = nullptr;
    mutable long long refused = 0;
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

// Bullet's contact and collision-algorithm pools, sized for the contacts a level has at once
// rather than Bullet's 4096 of each: a pool is written through when it is made, each page of it
// a page fault that every process a sweep starts pays before its first frame. Levels peak at
// about 30 of each, a horde of 4,000 enemies at about 130. Past a pool's size Bullet takes more
// from the heap, so a bigger fight only costs an allocation per extra contact.
inline btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

struct PhysicsWorld::Impl {
    PairLimit pairLimit;  // first in, last out: the pair cache below holds on to it
    btDefaultCollisionConfiguration config{poolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<Body>> bodies;  // by id: ids only grow, so push_back keeps order
    // The same bodies indexed by id (null for ids gone), for find: one load, where a hash
    // lookup per moved body and per teleport showed in every step.
    std::vector<Body*> byId;
    std::vector<Body*> dynamics;  // the dynamic ones, by id
    BodyId nextId = 1;
    std::vector<Contact> contacts;
    std::vector<BodyId> moved;
    std::vector<const btDbvtNode*>
        rayStack;  // a ray's walk of the broadphase (kept for its memory)
    RayAnswers rayAnswers;
    std::vector<RayMeeting> rayMet;  // what a first-along walk met (kept for its memory)
    long long refusedBodies = 0;

    Impl();
    // The motion a body may have: a dynamic one past kMaxDynamicBodies stands still instead.
    Motion admit(Motion motion);
    ~Impl();

    Body* find(BodyId id) const { return id < byId.size() ? byId[id] : nullptr; }
    void build(Body& body, const Pose& pose);
    void unbuild(Body& body);
    // Rebuilds after a change of make-up, keeping pose, velocity and sleep.
    void rebuild(Body& body);
    void placeTriggers(Body& body);
    // Wakes the dynamic bodies whose broadphase boxes meet this box.
    void wakeAround(const btVector3& min, const btVector3& max);
    void collectContacts();
};

// Whether a query with this filter looks at the Bullet object behind a broadphase proxy (asked
// of every shape a ray's walk comes to, so it is inlined there).
inline bool queryAccepts(const btBroadphaseProxy* proxy, const QueryFilter& filter) {
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const auto* body = static_cast<const Body*>(obj->getUserPointer());
    if (!body || body->id == filter.ignore) return false;
    if (filter.ignoreAlso && std::find(filter.ignoreAlso->begin(), filter.ignoreAlso->end(),
                                       body->id) != filter.ignoreAlso->end())
        return false;
    const int layer = std::clamp(body->desc.layer, 0, 31);
    if ((filter.layerMask & (1u << layer)) == 0) return false;
    if (obj->getUserIndex() >= 0) return filter.includeTriggers;
    return body->hasSolid();
}

}  // namespace pounce::phys
