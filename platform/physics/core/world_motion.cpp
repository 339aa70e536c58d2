// Poses, velocities, forces and the step.
#include <algorithm>
#include <tuple>

#include "physics/core/world_impl.h"

namespace pounce::phys {

// An id that find doesn't know gives a default Pose, which looks the same as a body resting at
// that pose.
Pose PhysicsWorld::pose(BodyId id) const {
    const Body* b = impl_->find(id);
    return b ? toPose(b->bodyTransform()) : Pose{};
}

// Moves a body of any kind at once, without giving it speed. Dynamic bodies are woken afterwards.
// Other solid bodies wake what lies around the place they left and the place they took.
void PhysicsWorld::teleport(BodyId id, const Pose& pose) {
    Body* b = impl_->find(id);
    if (!b) return;
    btRigidBody& rb = *b->solid;
    // Nothing else would wake a body sleeping on a static that moves away from under it: the
    // boxes it leaves and takes wake what they meet.
    const bool wakes = !b->dynamic() && b->hasSolid();
    btVector3 oldMin, oldMax;
    if (wakes) {
        // boxMin and boxMax are good only while boxKnown is set, that is, since the last teleport
        // with no moveKinematic after it. Otherwise the old box is worked out here, before the
        // transform changes.
        if (b->boxKnown) {
            oldMin = b->boxMin;
            oldMax = b->boxMax;
        } else {
            rb.getCollisionShape()->getAabb(rb.getWorldTransform(), oldMin, oldMax);
        }
    }
    // The offset is applied in the body's own frame. An unrotated body sent to (5, 0, 0) with an
    // offset of (0, 1, 0) has its Bullet transform at (5, 1, 0).
    const btTransform t = toBt(pose) * b->shapeOffset;
    rb.setWorldTransform(t);
    // Setting both transforms leaves no difference between them, so Bullet derives no velocity for
    // a kinematic body from the jump.
    rb.setInterpolationWorldTransform(t);
    // Refreshes the broadphase box now, so that queries made before the next step find the body in
    // its new place.
    impl_->world.updateSingleAabb(&rb);
    impl_->placeTriggers(*b);
    if (b->dynamic()) {
        rb.activate(true);
    } else if (wakes) {
        rb.getCollisionShape()->getAabb(t, b->boxMin, b->boxMax);
        b->boxKnown = true;
        // Joins the old and new boxes into one. A box that goes from x 0..1 to x 3..4 wakes bodies
        // over 0..4, the gap included.
        oldMin.setMin(b->boxMin);
        oldMax.setMax(b->boxMax);
        impl_->wakeAround(oldMin, oldMax);
    }
}

// Moves a kinematic body so that it pushes what it meets in the next step. Other motions have no
// such path and fall back to teleport.
void PhysicsWorld::moveKinematic(BodyId id, const Pose& pose) {
    Body* b = impl_->find(id);
    if (!b) return;
    if (b->desc.motion != Motion::Kinematic) {
        teleport(id, pose);
        return;
    }
    // The interpolation transform keeps the pose of the last step, from which Bullet derives
    // the body's velocity when it steps.
    b->solid->setWorldTransform(toBt(pose) * b->shapeOffset);
    // The cached box belongs to the last teleported pose, so the next teleport has to measure the
    // old box afresh.
    b->boxKnown = false;
    impl_->world.updateSingleAabb(b->solid.get());
    impl_->placeTriggers(*b);
}

glm::vec3 PhysicsWorld::linearVelocity(BodyId id) const {
    const Body* b = impl_->find(id);
    return b ? toGlm(b->solid->getLinearVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::setLinearVelocity(BodyId id, glm::vec3 v) {
    Body* b = impl_->find(id);
    // Velocity is set on dynamic bodies alone; for others the call does nothing.
    if (!b || !b->dynamic()) return;
    b->solid->setLinearVelocity(toBt(v));
    // A sleeping body isn't integrated, so without this the new velocity would have no effect
    // until something else woke it.
    b->solid->activate(true);
}

glm::vec3 PhysicsWorld::angularVelocity(BodyId id) const {
    const Body* b = impl_->find(id);
    return b ? toGlm(b->solid->getAngularVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::setAngularVelocity(BodyId id, glm::vec3 w) {
    Body* b = impl_->find(id);
    if (!b || !b->dynamic() || b->desc.freezeRotation) return;
    b->solid->setAngularVelocity(toBt(w));
    b->solid->activate(true);
}

namespace {
// The common gate of the force and impulse methods: null for an unknown id or a body that isn't
// dynamic, else the body, already woken so that the push takes effect.
btRigidBody* pushable(Body* b) {
    if (!b || !b->dynamic()) return nullptr;
    b->solid->activate(true);
    return b->solid.get();
}
}  // namespace

// Forces add up in Bullet until the next step, act over its dt and are then cleared, so a lasting
// push must be added before each step. Impulses change the velocity at once.
void PhysicsWorld::addForce(BodyId id, glm::vec3 force) {
    if (auto* rb = pushable(impl_->find(id))) rb->applyCentralForce(toBt(force));
}

void PhysicsWorld::addImpulse(BodyId id, glm::vec3 impulse) {
    if (auto* rb = pushable(impl_->find(id))) rb->applyCentralImpulse(toBt(impulse));
}

// Bullet takes the point as an offset from the centre of mass. With the centre at (1, 0, 0), a
// world point (1, 2, 0) becomes (0, 2, 0).
void PhysicsWorld::addForceAtPoint(BodyId id, glm::vec3 force, glm::vec3 worldPoint) {
    if (auto* rb = pushable(impl_->find(id)))
        rb->applyForce(toBt(force), toBt(worldPoint) - rb->getCenterOfMassPosition());
}

void PhysicsWorld::addImpulseAtPoint(BodyId id, glm::vec3 impulse, glm::vec3 worldPoint) {
    if (auto* rb = pushable(impl_->find(id)))
        rb->applyImpulse(toBt(impulse), toBt(worldPoint) - rb->getCenterOfMassPosition());
}

void PhysicsWorld::addTorque(BodyId id, glm::vec3 torque) {
    if (auto* rb = pushable(impl_->find(id))) rb->applyTorque(toBt(torque));
}

void PhysicsWorld::addTorqueImpulse(BodyId id, glm::vec3 impulse) {
    if (auto* rb = pushable(impl_->find(id))) rb->applyTorqueImpulse(toBt(impulse));
}

float PhysicsWorld::mass(BodyId id) const {
    const Body* b = impl_->find(id);
    // A dynamic body with mass 0 reports 1e-6, which keeps 0 for bodies that aren't dynamic and
    // for unknown ids.
    return b && b->dynamic() ? std::max(b->desc.mass, 1e-6f) : 0.0f;
}

bool PhysicsWorld::sleeping(BodyId id) const {
    const Body* b = impl_->find(id);
    return b && b->dynamic() && b->solid->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::wake(BodyId id) {
    Body* b = impl_->find(id);
    if (b && b->dynamic()) b->solid->activate(true);
}

void PhysicsWorld::sleep(BodyId id) {
    Body* b = impl_->find(id);
    if (!b || !b->dynamic()) return;
    // Cleared so that the body doesn't go on with its old motion when it is woken.
    b->solid->setLinearVelocity(btVector3(0, 0, 0));
    b->solid->setAngularVelocity(btVector3(0, 0, 0));
    b->solid->setActivationState(ISLAND_SLEEPING);
}

// Records velocities and applies drag first, then simulates, then lists the bodies still awake and
// gathers contacts. Contact handlers can thus read the speed a body had before the collision
// changed it.
void PhysicsWorld::step(float dt) {
    Impl& w = *impl_;
    for (Body* b : w.dynamics) {
        btRigidBody& rb = *b->solid;
        if (!rb.isActive()) {
            b->velocityBeforeStep.setZero();
            continue;
        }
        // Taken before drag, so it is the speed the body brought into the step.
        b->velocityBeforeStep = rb.getLinearVelocity();
        // Drag 2 at dt 0.02 keeps 0.96 of the speed. Once drag * dt passes 1 the factor stops at
        // 0, as a negative one would turn the motion round.
        const float lin = std::max(0.0f, 1.0f - b->desc.drag * dt);
        const float ang = std::max(0.0f, 1.0f - b->desc.angularDrag * dt);
        if (lin != 1.0f) rb.setLinearVelocity(rb.getLinearVelocity() * lin);
        if (ang != 1.0f) rb.setAngularVelocity(rb.getAngularVelocity() * ang);
    }
    // One step of exactly dt: no internal substeps, no interpolation.
    w.world.stepSimulation(dt, 0);

    w.moved.clear();
    for (Body* b : w.dynamics) {
        // Bodies that fell asleep during this step are left out of the moved list.
        if (!b->solid->isActive()) continue;
        w.placeTriggers(*b);
        w.moved.push_back(b->id);
    }
    w.collectContacts();
}

// The list is cleared and refilled by each step, so copy whatever must outlast the next one.
const std::vector<BodyId>& PhysicsWorld::movedBodies() const {
    return impl_->moved;
}

glm::vec3 PhysicsWorld::velocityBeforeStep(BodyId id) const {
    const Body* b = impl_->find(id);
    return b ? toGlm(b->velocityBeforeStep) : glm::vec3(0.0f);
}

const std::vector<Contact>& PhysicsWorld::contacts() const {
    return impl_->contacts;
}

void PhysicsWorld::Impl::collectContacts() {
    contacts.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        // Bullet keeps a manifold while two boxes overlap, even when the shapes have no contact
        // points.
        if (m->getNumContacts() == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        const auto* b0 = static_cast<const Body*>(o0->getUserPointer());
        const auto* b1 = static_cast<const Body*>(o1->getUserPointer());
        // Skips objects that carry no Body, and pairs that belong to one body, such as its solid
        // and its own trigger.
        if (!b0 || !b1 || b0 == b1) continue;
        // Distance is negative when shapes overlap, so the smallest is the deepest: of 0.01, -0.03
        // and -0.02, index 1 is picked.
        int deepest = 0;
        for (int j = 1; j < m->getNumContacts(); ++j)
            if (m->getContactPoint(j).getDistance() < m->getContactPoint(deepest).getDistance())
                deepest = j;
        const btManifoldPoint& pt = m->getContactPoint(deepest);
        const bool trigger = o0->getUserIndex() >= 0 || o1->getUserIndex() >= 0;
        // A trigger holds what is inside it; a solid pair keeps touching while Bullet keeps
        // the contact.
        if (trigger && pt.getDistance() > 0) continue;
        Contact c;
        c.a = {b0->id, b0->shapeIndexOf(o0, pt.m_index0)};
        c.b = {b1->id, b1->shapeIndexOf(o1, pt.m_index1)};
        c.point = toGlm(pt.getPositionWorldOnB());
        c.normal = toGlm(pt.m_normalWorldOnB);
        // Each pair is stored with the lower ref as a. Swapping sides also needs the point on the
        // other surface and a reversed normal, so that the normal still points from b toward a.
        if (c.b < c.a) {
            std::swap(c.a, c.b);
            c.point = toGlm(pt.getPositionWorldOnA());
            c.normal = -c.normal;
        }
        c.separation = static_cast<float>(pt.getDistance());
        c.trigger = trigger;
        c.awake = o0->isActive() || o1->isActive();
        contacts.push_back(c);
    }
    // Separation comes last in the key, so the deepest contact of a pair sorts first and is the
    // one std::unique keeps. Of -0.02 and -0.05, the second survives.
    const auto key = [](const Contact& c) {
        return std::tuple(c.a.body, c.a.shape, c.b.body, c.b.shape, c.separation);
    };
    // Manifolds come in creation order, which mostly follows ids already.
    if (!std::is_sorted(contacts.begin(), contacts.end(),
                        [&](const Contact& x, const Contact& y) { return key(x) < key(y); }))
        std::sort(contacts.begin(), contacts.end(),
                  [&](const Contact& x, const Contact& y) { return key(x) < key(y); });
    // Compound pairs can yield one manifold per part; the deepest stands for the pair.
    contacts.erase(
        std::unique(contacts.begin(), contacts.end(),
                    [](const Contact& x, const Contact& y) { return x.a == y.a && x.b == y.b; }),
        contacts.end());
}

}  // namespace pounce::phys
