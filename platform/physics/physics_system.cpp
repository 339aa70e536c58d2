// Putting colliders and rigid bodies into the world and taking them out.
#include "physics/physics_system.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene_manager.h"
#include "physics/collider.h"
#include "physics/rigidbody.h"
#include "physics/transform_pose.h"

namespace pounce {

using physics_detail::BodyEntry;
using physics_detail::ColliderEntry;

// Each registered collider or rigid body gets an entry here, and the entry is mirrored into the
// physics world. A collider beneath a registered rigid body becomes one shape of that body; one
// with no such body above it, or one that moves itself, gets a world body of its own. Adding
// builds the entry, attaches it and watches its transform; a move then queues the entry until the
// next transform sync. The owners table leads from a world body id back to the entry, which is how
// contacts and query hits become colliders again. Entries are kept in serial order, and lookups by
// serial depend on that.
PhysicsSystem::PhysicsSystem() = default;

PhysicsSystem::~PhysicsSystem() {
    // Components and transforms that outlive the system must not call back into it.
    for (auto& [transform, w] : watches_)
        w->transform->setWatcher(nullptr);
    for (auto& e : colliders_) {
        e->collider->system_ = nullptr;
        e->collider->entry_ = nullptr;
    }
    for (auto& b : bodies_) {
        b->rigidbody->system_ = nullptr;
        b->rigidbody->entry_ = nullptr;
    }
}

PhysicsSystem* PhysicsSystem::find() {
    Engine* engine = Engine::currentOrNull();
    return engine ? engine->system<PhysicsSystem>() : nullptr;
}

void installPhysics(Engine& engine) {
    if (!engine.system<PhysicsSystem>()) engine.addSystem(std::make_unique<PhysicsSystem>());
}

void PhysicsSystem::reportHeldStill(const Rigidbody& rb) {
    if (heldStillReported_) return;
    // Set before reporting, so a burst of bodies past the limit gives one message and the later
    // ones stay still silently.
    heldStillReported_ = true;
    const std::string what = fmt::format(
        "Rigidbody: more than {} moving rigid bodies at once; this one and any after "
        "it stay where they are",
        phys::PhysicsWorld::kMaxDynamicBodies);
    if (Engine* engine = Engine::currentOrNull()) {
        engine->scenes().reportError(rb.gameObject(), what);
    } else {
        Debug::LogError(rb.gameObject().path() + ": " + what);
    }
}

void PhysicsSystem::reportLeftOut(const Collider& c) {
    if (leftOutReported_) return;
    leftOutReported_ = true;
    const std::string what = fmt::format(
        "more than {} colliders at once; this one and any after it are left out of the physics",
        kMaxColliders);
    if (Engine* engine = Engine::currentOrNull()) {
        engine->scenes().reportError(c.gameObject(), what);
    } else {
        Debug::LogError(c.gameObject().path() + ": " + what);
    }
}

// Walks from the collider's own object up through its parents. Only a rigid body that has an entry
// counts, so one not registered, or just being removed, is passed over in favour of the next one
// up.
BodyEntry* PhysicsSystem::nearestBody(const Collider& c) const {
    for (const GameObject* o = &c.gameObject(); o; o = o->parent())
        for (Rigidbody* rb : o->componentsOf<Rigidbody>())
            if (rb->entry_) return rb->entry_;
    return nullptr;
}

// Reads the entry's scale and, for a part of a body, its relative pose, so both must be up to date
// before the call. With a relative position of (0, 2, 0) and a quarter turn about z, a shape
// offset of (1, 0, 0) turns to (0, 1, 0) and lands at (0, 3, 0) in the body's frame.
phys::Shape PhysicsSystem::placedShape(const ColliderEntry& e) const {
    phys::Shape s = e.collider->shape(e.scale);
    if (e.owner) {
        s.offset = e.relative.position + e.relative.rotation * s.offset;
        s.rotation = e.relative.rotation * s.rotation;
    }
    return s;
}

phys::Pose PhysicsSystem::ownPose(const ColliderEntry& e) const {
    const Transform& t = e.collider->transform();
    // An upright collider passes on only its position, so tilting its object does not tilt it in
    // the world.
    if (e.collider->upright()) return phys::Pose{t.position()};
    return worldPose(t);
}

// Expects an entry with neither an owner nor a world body of its own. The scale, version, layer
// and fields are recorded first because the later sync compares against them to decide what has
// changed.
void PhysicsSystem::attach(ColliderEntry& e) {
    Collider& c = *e.collider;
    const Transform& t = c.transform();
    e.scale = lossyScale(t);
    e.version = t.version();
    e.layer = c.gameObject().layer();
    e.fields = c.shapeFields();
    BodyEntry* body = c.selfMoved() ? nullptr : nearestBody(c);
    if (body) {
        e.owner = body;
        e.relative = poseRelativeTo(t, body->rigidbody->transform());
        e.shape = placedShape(e);
        auto& parts = body->colliders;
        // Parts stay in serial order whatever order they attach in. Putting serial 5 among 3 and 9
        // moves 9 from index 1 to 2, so the body's shapes have to be renumbered and sent again.
        parts.insert(std::upper_bound(parts.begin(), parts.end(), &e,
                                      [](const ColliderEntry* x, const ColliderEntry* y) {
                                          return x->serial < y->serial;
                                      }),
                     &e);
        rebuildShapes(*body);
        return;
    }
    e.shape = placedShape(e);
    phys::BodyDesc desc;
    desc.motion = c.selfMoved() ? phys::Motion::Kinematic : phys::Motion::Static;
    desc.layer = e.layer;
    desc.pose = ownPose(e);
    desc.shapes = {e.shape};
    e.own = world_.create(desc);
    e.shapeIndex = 0;
    own(e.own, Owner{nullptr, &e});
}

// Leaves the entry with no owner and no body, the state that attaching expects. An entry that was
// left out, or is waiting as an orphan, has neither to begin with and passes through untouched.
void PhysicsSystem::detach(ColliderEntry& e) {
    if (BodyEntry* body = e.owner) {
        std::erase(body->colliders, &e);
        e.owner = nullptr;
        rebuildShapes(*body);
    } else if (e.own != phys::NoBody) {
        own(e.own, Owner{});
        world_.destroy(e.own);
        e.own = phys::NoBody;
    }
}

// Keeps a part's shape index equal to its place in the body's list, which is what turns a shape
// reference back into a collider. It sends the shapes as stored, so a changed part must have its
// shape remade first.
void PhysicsSystem::rebuildShapes(BodyEntry& b) {
    std::vector<phys::Shape> shapes;
    shapes.reserve(b.colliders.size());
    for (std::size_t i = 0; i < b.colliders.size(); ++i) {
        b.colliders[i]->shapeIndex = static_cast<int>(i);
        shapes.push_back(b.colliders[i]->shape);
    }
    world_.setShapes(b.id, shapes);
    b.shapesDirty = false;
}

void PhysicsSystem::add(Collider& c) {
    if (c.entry_) return;
    auto e = std::make_unique<ColliderEntry>();
    e->collider = &c;
    // Serials only grow and new entries go at the end, so the list is sorted without ever being
    // sorted.
    e->serial = nextSerial_++;
    c.entry_ = e.get();
    c.system_ = this;
    colliders_.push_back(std::move(e));
    // Past the bound a collider is known but kept out of the world: Bullet's broadphase tests
    // each new box against every box it overlaps, whatever their kinds, so a pile of n costs n²
    // before the first step (40,000 static boxes in one spot took 25 s to come in, 40,000 with
    // rigid bodies longer still).
    if (colliders_.size() > kMaxColliders) {
        // Nothing clears this flag when other colliders leave: the collider stays out until it is
        // removed and added again. It is neither attached nor watched.
        c.entry_->leftOut = true;
        reportLeftOut(c);
        return;
    }
    attach(*c.entry_);
    watch(*c.entry_);
}

void PhysicsSystem::remove(Collider& c) {
    ColliderEntry* e = c.entry_;
    if (!e) return;
    if (!e->leftOut) unwatch(*e);
    // The entry is freed below, and the next sync would otherwise follow a dangling pointer.
    if (e->queued) std::erase(changed_, e);
    // Tells event delivery that the entry pointers gathered with the contacts may be stale, so it
    // looks colliders up by serial instead.
    ++removals_;
    detach(*e);
    c.entry_ = nullptr;
    c.system_ = nullptr;
    std::erase_if(colliders_,
                  [e](const std::unique_ptr<ColliderEntry>& p) { return p.get() == e; });
}

// One watcher serves all the colliders and rigid bodies on an object, and is made when the first
// of them is watched.
physics_detail::ObjectWatch& PhysicsSystem::watchOf(Transform& t) {
    auto& w = watches_[&t];
    if (!w) {
        w = std::make_unique<physics_detail::ObjectWatch>();
        w->system = this;
        w->transform = &t;
        t.setWatcher(w.get());
    }
    return *w;
}

// Stops watching a transform once nothing of the world is left on its object.
void PhysicsSystem::forget(Transform& t) {
    auto it = watches_.find(&t);
    if (it == watches_.end()) return;
    const physics_detail::ObjectWatch& w = *it->second;
    if (!w.colliders.empty() || !w.bodies.empty()) return;
    // The transform must let go of the watcher before the erase destroys it.
    t.setWatcher(nullptr);
    watches_.erase(it);
}

void PhysicsSystem::watch(ColliderEntry& e) {
    watchOf(e.collider->transform()).colliders.push_back(&e);
}

void PhysicsSystem::unwatch(ColliderEntry& e) {
    Transform& t = e.collider->transform();
    if (auto it = watches_.find(&t); it != watches_.end()) std::erase(it->second->colliders, &e);
    forget(t);
}

void PhysicsSystem::watch(BodyEntry& b) {
    watchOf(b.rigidbody->transform()).bodies.push_back(&b);
}

void PhysicsSystem::unwatch(BodyEntry& b) {
    Transform& t = b.rigidbody->transform();
    if (auto it = watches_.find(&t); it != watches_.end()) std::erase(it->second->bodies, &b);
    forget(t);
}

// The flag keeps an entry on the list once however often it moves between syncs; the sync clears
// it as it takes the entry off.
void PhysicsSystem::queue(ColliderEntry& e) {
    if (e.queued || e.leftOut) return;
    e.queued = true;
    changed_.push_back(&e);
}

void PhysicsSystem::queue(BodyEntry& b) {
    if (b.queued) return;
    b.queued = true;
    changedBodies_.push_back(&b);
}

void PhysicsSystem::changed(Collider& c) {
    if (c.entry_) queue(*c.entry_);
}

void PhysicsSystem::changed(Rigidbody& rb) {
    if (rb.entry_) queue(*rb.entry_);
}

void PhysicsSystem::add(Rigidbody& rb) {
    if (rb.entry_) return;
    auto owned = std::make_unique<BodyEntry>();
    BodyEntry& b = *owned;
    b.rigidbody = &rb;
    b.serial = nextSerial_++;
    b.settings = rb.settings();
    b.layer = rb.gameObject().layer();
    const Transform& t = rb.transform();
    b.version = t.version();

    phys::BodyDesc desc;
    desc.motion = rb.isKinematic() ? phys::Motion::Kinematic : phys::Motion::Dynamic;
    desc.mass = rb.mass();
    desc.layer = b.layer;
    desc.gravity = rb.useGravity();
    desc.freezeRotation = rb.freezeRotation();
    desc.drag = rb.drag();
    desc.angularDrag = rb.angularDrag();
    desc.pose = worldPose(t);
    b.id = world_.create(desc);
    // The world may hold a body still instead of giving it the motion asked for, and comparing the
    // two is how that is noticed.
    if (world_.motion(b.id) != desc.motion) reportHeldStill(rb);
    world_.setLinearVelocity(b.id, rb.velocity_);
    world_.setAngularVelocity(b.id, rb.angularVelocity_);
    own(b.id, Owner{&b, nullptr});
    // Must be set before the loop over the children, since the search for the nearest body skips
    // rigid bodies without an entry.
    rb.entry_ = &b;
    rb.system_ = this;
    bodies_.push_back(std::move(owned));
    watch(b);

    // Colliders beneath it that were static, or part of a body further up, now belong to it.
    for (Collider* c : rb.gameObject().getComponentsInChildren<Collider>()) {
        ColliderEntry* e = c->entry_;
        // A collider with a closer rigid body keeps it: when a parent object gains a body,
        // colliders under a child that already has one stay with the child.
        if (!e || e->leftOut || e->owner == &b || c->selfMoved() || nearestBody(*c) != &b) continue;
        // Detaching comes first, as attaching overwrites the owner or body id and the old one
        // would be left behind in the world.
        detach(*e);
        attach(*e);
    }
}

void PhysicsSystem::remove(Rigidbody& rb, bool reattachNow) {
    BodyEntry* b = rb.entry_;
    if (!b) return;
    // Adding hands these velocities to the world, so a body that is removed and added again starts
    // from rest.
    rb.velocity_ = glm::vec3(0.0f);
    rb.angularVelocity_ = glm::vec3(0.0f);
    const std::vector<ColliderEntry*> parts = b->colliders;
    unwatch(*b);
    if (b->queued) std::erase(changedBodies_, b);
    own(b->id, Owner{});
    world_.destroy(b->id);
    // Cleared before the parts are reattached, so that they find a body further up, or get one of
    // their own, rather than rejoin this one.
    rb.entry_ = nullptr;
    rb.system_ = nullptr;
    for (ColliderEntry* e : parts) {
        e->owner = nullptr;
        if (reattachNow) {
            attach(*e);
        } else {
            // A serial is kept rather than a pointer, because the collider may be removed before
            // the orphans are adopted.
            orphans_.push_back(e->serial);
        }
    }
    std::erase_if(bodies_, [b](const std::unique_ptr<BodyEntry>& p) { return p.get() == b; });
}

// Until this runs, an orphan has no shape in the world. Each is checked again first: it may have
// been removed, or taken in by a newly added rigid body, since it was put on the list.
void PhysicsSystem::adoptOrphans() {
    if (orphans_.empty()) return;
    const std::vector<std::uint64_t> waiting = std::move(orphans_);
    orphans_.clear();
    for (std::uint64_t serial : waiting)
        if (ColliderEntry* e = entryBySerial(serial);
            e && !e->leftOut && !e->owner && e->own == phys::NoBody)
            attach(*e);
}

void PhysicsSystem::own(phys::BodyId id, Owner owner) {
    // The table is indexed by body id and grows on demand: id 7 with five slots makes it eight.
    if (id >= owners_.size()) owners_.resize(static_cast<std::size_t>(id) + 1);
    owners_[id] = owner;
}

Collider* PhysicsSystem::colliderAt(phys::ShapeRef ref) const {
    const ColliderEntry* e = entryAt(ref);
    return e ? e->collider : nullptr;
}

ColliderEntry* PhysicsSystem::entryAt(phys::ShapeRef ref) const {
    const Owner owner = ownerOf(ref.body);
    // A collider with its own body has just one shape, so the shape index matters only for the
    // parts of a rigid body.
    if (owner.collider) return owner.collider;
    if (!owner.body) return nullptr;
    const auto& parts = owner.body->colliders;
    if (ref.shape < 0 || ref.shape >= static_cast<int>(parts.size())) return nullptr;
    return parts[static_cast<std::size_t>(ref.shape)];
}

Rigidbody* PhysicsSystem::rigidbodyOf(const Collider& c) const {
    return c.entry_ && c.entry_->owner ? c.entry_->owner->rigidbody : nullptr;
}

phys::BodyId PhysicsSystem::bodyOf(const Collider& c) const {
    if (!c.entry_) return phys::NoBody;
    return c.entry_->owner ? c.entry_->owner->id : c.entry_->own;
}

std::vector<Collider*> PhysicsSystem::colliders() const {
    std::vector<Collider*> out;
    out.reserve(colliders_.size());
    for (const auto& e : colliders_)
        out.push_back(e->collider);
    return out;
}

std::vector<Collider*> PhysicsSystem::collidersAt(const std::vector<phys::ShapeRef>& refs) const {
    std::vector<const ColliderEntry*> found;
    for (phys::ShapeRef ref : refs)
        if (const ColliderEntry* e = entryAt(ref)) found.push_back(e);
    std::sort(found.begin(), found.end(),
              [](const ColliderEntry* a, const ColliderEntry* b) { return a->serial < b->serial; });
    // Sorting by serial puts repeats side by side, so references to serials 7, 3 and 7 come out as
    // 3 and 7.
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<Collider*> out;
    out.reserve(found.size());
    for (const ColliderEntry* e : found)
        out.push_back(e->collider);
    return out;
}

// A collider that is not part of a rigid body counts as still, even one that moves itself.
glm::vec3 PhysicsSystem::velocityBeforeStep(const Collider& c) const {
    return c.entry_ && c.entry_->owner ? world_.velocityBeforeStep(c.entry_->owner->id)
                                       : glm::vec3(0.0f);
}

ColliderEntry* PhysicsSystem::entryBySerial(std::uint64_t serial) const {
    auto it = std::lower_bound(
        colliders_.begin(), colliders_.end(), serial,
        [](const std::unique_ptr<ColliderEntry>& e, std::uint64_t s) { return e->serial < s; });
    // The search stops at the first serial not below the one wanted, which may be a later one:
    // among 2, 5 and 9, looking for 6 stops at 9 and gives null.
    return it == colliders_.end() || (*it)->serial != serial ? nullptr : it->get();
}

}  // namespace pounce

namespace pounce::physics_detail {

// Only queues the entries; the world hears of the move at the next sync, so many moves in between
// cost one update.
void ObjectWatch::transformChanged(Transform&) {
    for (BodyEntry* b : bodies)
        system->queue(*b);
    for (ColliderEntry* e : colliders)
        system->queue(*e);
}

}  // namespace pounce::physics_detail
