// Building bodies in Bullet and taking them out again.
#include <algorithm>

#include "physics/core/world_impl.h"

namespace pounce::phys {

namespace {

// Bullet reads a mass of zero as immovable, so a dynamic body described with zero or negative mass
// is raised to this.
constexpr float kMinMass = 1e-6f;
constexpr float kFriction = 0.6f;
// Up to this many dynamic bodies, a moved static wakes its neighbours by testing each of them.
constexpr std::size_t kDirectWakeLimit = 64;

// A body of triggers alone still gets a rigid body, but in group 0, which no mask can match, so
// its solid never pairs with anything.
int solidGroup(const Body& b) {
    if (!b.hasSolid()) return 0;
    switch (b.desc.motion) {
        case Motion::Static:
            return group::Static;
        case Motion::Kinematic:
            return group::Kinematic;
        case Motion::Dynamic:
            return group::Dynamic;
    }
    return 0;
}

// Statics and kinematics leave each other out: both sides of a pair must accept, so two walls, or
// a wall and a moving platform, never take up a pair.
int solidMask(const Body& b) {
    if (!b.hasSolid()) return 0;
    if (b.desc.motion == Motion::Dynamic) return group::All;
    return group::Dynamic | group::Trigger;
}

}  // namespace

// The masks come first so that `refused` counts only pairs lost to the limit. It counts refusals,
// not distinct pairs: the same two boxes may be turned away again later.
bool PairLimit::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
        !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
        return false;
    if (cache->getNumOverlappingPairs() < PhysicsWorld::kMaxTouchingPairs) return true;
    ++refused;
    return false;
}

// A place is taken only when `build` adds the body to `dynamics`, so this must be asked before
// building, and only for a body that is not dynamic yet. One turned away comes out Static,
// whatever it was before.
Motion PhysicsWorld::Impl::admit(Motion motion) {
    if (motion != Motion::Dynamic || dynamics.size() < PhysicsWorld::kMaxDynamicBodies)
        return motion;
    ++refusedBodies;
    return Motion::Static;
}

PhysicsWorld::Impl::Impl() {
    // Static bodies only change when moved, and moving one refreshes its box right away.
    world.setForceUpdateAllAabbs(false);
    pairLimit.cache = broadphase.getOverlappingPairCache();
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairLimit);
}

// Takes every object out of the world while the world and the shapes are both still alive.
PhysicsWorld::Impl::~Impl() {
    for (auto& body : bodies)
        unbuild(*body);
}

// Expects a new body or one just through `unbuild`: `children` and `triggers` are appended to, not
// cleared. Flags, group and mask must be settled before the solid enters the world, which reads
// them on the way in.
void PhysicsWorld::Impl::build(Body& b, const Pose& pose) {
    const auto& shapes = b.desc.shapes;
    b.childShape.clear();
    // Maps a solid part back to its place in the description: shapes {trigger, box, sphere} give
    // {1, 2}, so the compound's child 0 is shape 1.
    for (std::size_t i = 0; i < shapes.size(); ++i)
        if (!shapes[i].trigger) b.childShape.push_back(static_cast<int>(i));

    // A lone solid shape is used directly, its offset folded into the rigid body's pose. Several
    // shapes, or none at all, go into a compound that sits at the body's own origin.
    const bool single = b.childShape.size() == 1;
    b.compound = !single;
    if (single) {
        const Shape& s = shapes[static_cast<std::size_t>(b.childShape.front())];
        b.solidShape = makeBulletShape(s);
        b.shapeOffset = shapeLocalTransform(s);
    } else {
        auto compound =
            std::make_unique<btCompoundShape>(true, static_cast<int>(b.childShape.size()));
        for (int index : b.childShape) {
            const Shape& s = shapes[static_cast<std::size_t>(index)];
            // The compound keeps only a bare pointer to each child; `children` is what owns them
            // and must outlive it.
            b.children.push_back(makeBulletShape(s));
            compound->addChildShape(shapeLocalTransform(s), b.children.back().get());
        }
        b.solidShape = std::move(compound);
        b.shapeOffset = btTransform::getIdentity();
    }
    // Undoes the offset: a body at (5, 0, 0) with its one shape at (0, 1, 0) has its solid at (5,
    // 1, 0), and this brings it back to (5, 0, 0).
    b.partToBody = b.shapeOffset.inverse();

    const bool dynamic = b.dynamic();
    const btScalar mass = dynamic ? std::max(b.desc.mass, kMinMass) : 0.0f;
    btVector3 inertia(0, 0, 0);
    if (dynamic) {
        if (b.hasSolid()) {
            b.solidShape->calculateLocalInertia(mass, inertia);
        } else {
            // A solid ball's inertia is 2/5 m r², so a radius of 0.5 gives 0.4 * 0.25 = 0.1 per
            // unit of mass.
            inertia = btVector3(0.1f, 0.1f, 0.1f) * mass;  // a half-metre ball, for a bare body
        }
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.solidShape.get(), inertia);
    info.m_startWorldTransform = toBt(pose) * b.shapeOffset;
    info.m_friction = kFriction;
    b.solid = std::make_unique<btRigidBody>(info);
    btRigidBody& rb = *b.solid;
    // Queries get from a Bullet object back to its body through this pointer, so a Body must never
    // change address. Index -1 marks the solid; a trigger carries its shape's index instead.
    rb.setUserPointer(&b);
    rb.setUserIndex(-1);
    if (b.desc.motion == Motion::Static) {
        rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    } else if (b.desc.motion == Motion::Kinematic) {
        // A massless body comes out of Bullet flagged static; kinematic is a different thing.
        rb.setCollisionFlags((rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
        // Only awake objects have their boxes refreshed each step, so a kinematic body that fell
        // asleep would move on with a stale box.
        rb.setActivationState(DISABLE_DEACTIVATION);
    } else {
        // Has to be set before the body is added, or the world would give it its own gravity then.
        if (!b.desc.gravity) rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        if (b.desc.freezeRotation) rb.setAngularFactor(0.0f);
        // Continuous collision starts once a step moves the body further than the threshold. With
        // the smallest extent at 0.1 that is 0.05, swept with a ball of radius 0.04; extents above
        // 0.5 count as 0.5, giving 0.25 and 0.2.
        float smallest = 0.5f;
        for (int index : b.childShape)
            smallest = std::min(smallest, smallestExtent(shapes[static_cast<std::size_t>(index)]));
        rb.setCcdMotionThreshold(smallest * 0.5f);
        rb.setCcdSweptSphereRadius(smallest * 0.4f);
    }
    world.addRigidBody(&rb, solidGroup(b), solidMask(b));
    b.boxKnown = false;
    // Kept in id order however late a body turns dynamic: 5 joining {3, 9} goes between them, so
    // walks over the list do not depend on history.
    if (dynamic)
        dynamics.insert(
            std::upper_bound(dynamics.begin(), dynamics.end(), &b,
                             [](const Body* x, const Body* y) { return x->id < y->id; }),
            &b);
    if (dynamic && !b.desc.gravity) rb.setGravity(btVector3(0, 0, 0));

    const int triggerFlags =
        btCollisionObject::CF_NO_CONTACT_RESPONSE |
        (b.desc.motion == Motion::Static ? btCollisionObject::CF_STATIC_OBJECT
                                         : btCollisionObject::CF_KINEMATIC_OBJECT);
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        if (!shapes[i].trigger) continue;
        TriggerPart part;
        part.shapeIndex = static_cast<int>(i);
        part.local = shapeLocalTransform(shapes[i]);
        part.shape = makeBulletShape(shapes[i]);
        part.object = std::make_unique<btCollisionObject>();
        part.object->setCollisionShape(part.shape.get());
        part.object->setWorldTransform(toBt(pose) * part.local);
        part.object->setCollisionFlags(triggerFlags);
        // Always awake: a trigger has to notice sleeping bodies and statics inside it.
        part.object->setActivationState(DISABLE_DEACTIVATION);
        part.object->setUserPointer(&b);
        part.object->setUserIndex(part.shapeIndex);
        b.triggers.push_back(std::move(part));
    }
    // A body's own parts must not report each other. Each trigger is set against the solid and the
    // triggers before it, so three of them cover (1,0), (2,0) and (2,1), and this is done before
    // the trigger enters the world and can form pairs.
    for (std::size_t i = 0; i < b.triggers.size(); ++i) {
        btCollisionObject* obj = b.triggers[i].object.get();
        obj->setIgnoreCollisionCheck(&rb, true);
        rb.setIgnoreCollisionCheck(obj, true);
        for (std::size_t j = 0; j < i; ++j) {
            obj->setIgnoreCollisionCheck(b.triggers[j].object.get(), true);
            b.triggers[j].object->setIgnoreCollisionCheck(obj, true);
        }
        world.addCollisionObject(obj, group::Trigger, group::All);
    }
}

// Objects leave the world before they are freed, and the solid goes before its shape, the shape
// before its children, as each points to the next. The description stays, ready for `build`.
void PhysicsWorld::Impl::unbuild(Body& b) {
    for (auto& part : b.triggers)
        world.removeCollisionObject(part.object.get());
    b.triggers.clear();
    if (b.solid) world.removeRigidBody(b.solid.get());
    std::erase(dynamics, &b);
    b.solid.reset();
    b.solidShape.reset();
    b.children.clear();
}

// The pose and velocities live in the solid, so they are read before it goes.
void PhysicsWorld::Impl::rebuild(Body& b) {
    const Pose pose = toPose(b.bodyTransform());
    const btVector3 v = b.solid->getLinearVelocity();
    const btVector3 w = b.solid->getAngularVelocity();
    // Asked of the old solid, since `setMotion` has already changed the description. Velocity
    // carries over only from dynamic to dynamic.
    const bool wasDynamic = b.solid->getInvMass() > 0;
    unbuild(b);
    build(b, pose);
    if (wasDynamic && b.dynamic()) {
        b.solid->setLinearVelocity(v);
        b.solid->setAngularVelocity(b.desc.freezeRotation ? btVector3(0, 0, 0) : w);
    }
}

void PhysicsWorld::Impl::placeTriggers(Body& b) {
    if (b.triggers.empty()) return;
    const btTransform t = b.bodyTransform();
    for (auto& part : b.triggers) {
        part.object->setWorldTransform(t * part.local);
        world.updateSingleAabb(part.object.get());
    }
}

void PhysicsWorld::Impl::wakeAround(const btVector3& min, const btVector3& max) {
    // Only dynamic bodies can wake. While they are few (a level has a handful among hundreds of
    // enemies and props), testing each one's box beats walking the broadphase trees; the test
    // is the trees' own, on the same boxes, so the same bodies wake either way.
    if (dynamics.size() <= kDirectWakeLimit) {
        const btDbvtVolume bounds = btDbvtVolume::FromMM(min, max);
        for (Body* b : dynamics) {
            btRigidBody& rb = *b->solid;
            if (!rb.hasContactResponse()) continue;
            // The box stored in the tree, not one worked out afresh, is what keeps this in step
            // with the broadphase path below.
            const auto* proxy = static_cast<const btDbvtProxy*>(rb.getBroadphaseHandle());
            if (proxy && proxy->leaf && Intersect(proxy->leaf->volume, bounds)) rb.activate(true);
        }
        return;
    }
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (!obj->isStaticOrKinematicObject() && obj->hasContactResponse()) obj->activate(true);
            return true;
        }
    } waker;
    broadphase.aabbTest(min, max, waker);
}

// ---- PhysicsWorld: bodies ----

PhysicsWorld::PhysicsWorld(glm::vec3 gravity) : impl_(std::make_unique<Impl>()) {
    impl_->world.setGravity(toBt(gravity));
}

PhysicsWorld::~PhysicsWorld() = default;

long long PhysicsWorld::refusedBodies() const {
    return impl_->refusedBodies;
}

long long PhysicsWorld::refusedPairs() const {
    return impl_->pairLimit.refused;
}

// Counts pairs whose boxes overlap, the same number `PairLimit` holds to its limit; the shapes
// themselves may still be apart.
int PhysicsWorld::touchingPairs() const {
    return impl_->broadphase.getOverlappingPairCache()->getNumOverlappingPairs();
}

BodyId PhysicsWorld::create(const BodyDesc& desc) {
    auto body = std::make_unique<Body>();
    body->id = impl_->nextId++;
    body->desc = desc;
    body->desc.motion = impl_->admit(desc.motion);
    Body& ref = *body;
    impl_->bodies.push_back(std::move(body));
    // The table is indexed by id, so id 7 needs eight entries; ids without a body stay null.
    if (impl_->byId.size() <= ref.id) impl_->byId.resize(ref.id + 1, nullptr);
    impl_->byId[ref.id] = &ref;
    impl_->build(ref, desc.pose);
    return ref.id;
}

void PhysicsWorld::destroy(BodyId id) {
    Body* b = impl_->find(id);
    if (!b) return;
    impl_->unbuild(*b);
    impl_->byId[id] = nullptr;
    std::erase_if(impl_->bodies, [b](const std::unique_ptr<Body>& p) { return p.get() == b; });
}

bool PhysicsWorld::contains(BodyId id) const {
    return impl_->find(id) != nullptr;
}

// Equal shapes return early, sparing the body a rebuild that would drop its contacts.
void PhysicsWorld::setShapes(BodyId id, const std::vector<Shape>& shapes) {
    Body* b = impl_->find(id);
    if (!b || b->desc.shapes == shapes) return;
    b->desc.shapes = shapes;
    impl_->rebuild(*b);
}

const std::vector<Shape>& PhysicsWorld::shapes(BodyId id) const {
    static const std::vector<Shape> none;
    const Body* b = impl_->find(id);
    return b ? b->desc.shapes : none;
}

void PhysicsWorld::setMotion(BodyId id, Motion motion, float mass) {
    Body* b = impl_->find(id);
    if (!b || (b->desc.motion == motion && b->desc.mass == mass)) return;
    // A dynamic body already holds its place: with the list full, changing only its mass must not
    // turn it Static.
    if (!b->dynamic()) motion = impl_->admit(motion);
    b->desc.motion = motion;
    b->desc.mass = mass;
    impl_->rebuild(*b);
}

Motion PhysicsWorld::motion(BodyId id) const {
    const Body* b = impl_->find(id);
    return b ? b->desc.motion : Motion::Static;
}

// Bullet's groups come from motion and solid parts alone, so a new layer needs no rebuild.
void PhysicsWorld::setLayer(BodyId id, int layer) {
    if (Body* b = impl_->find(id)) b->desc.layer = layer;
}

int PhysicsWorld::layer(BodyId id) const {
    const Body* b = impl_->find(id);
    return b ? b->desc.layer : 0;
}

void PhysicsWorld::setGravityEnabled(BodyId id, bool enabled) {
    Body* b = impl_->find(id);
    if (!b || b->desc.gravity == enabled) return;
    b->desc.gravity = enabled;
    // For other motions the wish is only noted; `build` applies it if the body later turns
    // dynamic.
    if (!b->dynamic()) return;
    btRigidBody& rb = *b->solid;
    if (enabled) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(impl_->world.getGravity());
    } else {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
    // A sleeping body would otherwise hang where it is, or rest on, until something touched it.
    rb.activate(true);
}

void PhysicsWorld::setFreezeRotation(BodyId id, bool frozen) {
    Body* b = impl_->find(id);
    if (!b || b->desc.freezeRotation == frozen) return;
    b->desc.freezeRotation = frozen;
    if (!b->dynamic()) return;
    b->solid->setAngularFactor(frozen ? 0.0f : 1.0f);
    // A zero angular factor only stops new spin from building up; what the body already has must
    // be cleared.
    if (frozen) b->solid->setAngularVelocity(btVector3(0, 0, 0));
}

void PhysicsWorld::setDrag(BodyId id, float linear, float angular) {
    if (Body* b = impl_->find(id)) {
        b->desc.drag = linear;
        b->desc.angularDrag = angular;
    }
}

glm::vec3 PhysicsWorld::gravity() const {
    return toGlm(impl_->world.getGravity());
}

// Bullet's own call passes over sleeping bodies, so each dynamic body that feels gravity is given
// the new value here and woken to act on it.
void PhysicsWorld::setGravity(glm::vec3 g) {
    impl_->world.setGravity(toBt(g));
    for (auto& b : impl_->bodies) {
        if (!b->dynamic() || !b->desc.gravity) continue;
        b->solid->setGravity(toBt(g));
        b->solid->activate(true);
    }
}

}  // namespace pounce::phys
