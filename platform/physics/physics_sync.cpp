// Keeping the world and the scene in step, and the fixed step itself.
#include <algorithm>
#include <bit>
#include <cstdint>

#include <fmt/format.h>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "physics/collider.h"
#include "physics/physics_system.h"
#include "physics/rigidbody.h"
#include "physics/transform_pose.h"

namespace pounce {

using physics_detail::BodyEntry;
using physics_detail::BodySettings;
using physics_detail::ColliderEntry;

void PhysicsSystem::refresh(BodyEntry& b) {
    const Rigidbody& rb = *b.rigidbody;
    const BodySettings now = rb.settings();
    if (now == b.settings) return;
    const BodySettings was = b.settings;
    b.settings = now;
    if (now.isKinematic != was.isKinematic || now.mass != was.mass) {
        const phys::Motion motion =
            now.isKinematic ? phys::Motion::Kinematic : phys::Motion::Dynamic;
        world_.setMotion(b.id, motion, now.mass);
        if (world_.motion(b.id) != motion) reportHeldStill(rb);
    }
    if (now.useGravity != was.useGravity) world_.setGravityEnabled(b.id, now.useGravity);
    if (now.freezeRotation != was.freezeRotation)
        world_.setFreezeRotation(b.id, now.freezeRotation);
    if (now.drag != was.drag || now.angularDrag != was.angularDrag)
        world_.setDrag(b.id, now.drag, now.angularDrag);
}

// Fields go first so that a changed isKinematic already decides how a moved transform is applied:
// a kinematic body travels to the new pose, a dynamic one jumps.
void PhysicsSystem::syncBody(BodyEntry& b) {
    refresh(b);
    const GameObject& o = b.rigidbody->gameObject();
    if (o.layer() != b.layer) {
        b.layer = o.layer();
        world_.setLayer(b.id, b.layer);
    }
    const Transform& t = o.transform();
    if (t.version() == b.version) return;
    b.version = t.version();
    if (b.settings.isKinematic) {
        world_.moveKinematic(b.id, worldPose(t));
    } else {
        world_.teleport(b.id, worldPose(t));
    }
}

namespace {
// Bit for bit the same (a shape made from the same bits is the same shape; == would take -0 for
// 0 and tell a NaN from itself).
bool sameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
bool sameBits(glm::vec3 a, glm::vec3 b) {
    return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z);
}
bool sameBits(const phys::Pose& a, const phys::Pose& b) {
    return sameBits(a.position, b.position) && sameBits(a.rotation.w, b.rotation.w) &&
           sameBits(a.rotation.x, b.rotation.x) && sameBits(a.rotation.y, b.rotation.y) &&
           sameBits(a.rotation.z, b.rotation.z);
}
bool sameBits(const Collider::ShapeFields& a, const Collider::ShapeFields& b) {
    return sameBits(a.center, b.center) && sameBits(a.dimensions, b.dimensions) &&
           a.isTrigger == b.isTrigger;
}
}  // namespace

void PhysicsSystem::syncCollider(ColliderEntry& e) {
    if (e.leftOut) return;
    const GameObject& o = e.collider->gameObject();
    const Transform& t = o.transform();
    const bool moved = t.version() != e.version;
    const Collider::ShapeFields fields = e.collider->shapeFields();
    // A collider on the list may be back where it was, or moved only with its rigid body (whose
    // write-back already accounted for it): its shape, pose and layer in the world are right.
    const bool sameFields = fields == e.fields;
    if (!moved && sameFields && (e.owner || o.layer() == e.layer)) return;
    // A part of a rigid body is placed in the body's frame, so a move of the body may reshape
    // it; made from the same bits as last time, it is the shape it was.
    bool sameMakeUp = sameBits(fields, e.fields);
    e.fields = fields;
    // A collider of its own that only moved keeps its shape (the common case: an enemy walking).
    bool reshape = !sameFields || e.owner;
    if (moved) {
        e.version = t.version();
        const glm::vec3 scale = lossyScale(t);
        reshape = reshape || scale != e.scale;
        sameMakeUp = sameMakeUp && sameBits(scale, e.scale);
        e.scale = scale;
        if (e.owner) {
            const Transform& bodyTransform = e.owner->rigidbody->transform();
            // On the body's own object it sits at the body's origin, scaled as the body is.
            const phys::Pose relative = &t == &bodyTransform ? phys::Pose{glm::vec3(0.0f) * scale}
                                                             : poseRelativeTo(t, bodyTransform);
            sameMakeUp = sameMakeUp && sameBits(relative, e.relative);
            e.relative = relative;
        }
    }
    if (reshape && !(e.owner && sameMakeUp)) {
        if (const phys::Shape s = placedShape(e); s != e.shape) {
            e.shape = s;
            if (e.owner) {
                e.owner->shapesDirty = true;
                reshaped_.push_back(e.owner);
            } else {
                world_.setShapes(e.own, {s});
            }
        }
    }
    if (e.owner) return;
    const int layer = o.layer();
    if (layer != e.layer) {
        e.layer = layer;
        world_.setLayer(e.own, layer);
    }
    if (moved) world_.teleport(e.own, ownPose(e));
}

void PhysicsSystem::sync(Rigidbody& rb) {
    if (rb.entry_) syncBody(*rb.entry_);
}

namespace {
// In the order they came into the world, whatever order they changed in: the world then meets
// the same changes in the same order every run.
template <class Entry>
void sortBySerial(std::vector<Entry*>& entries) {
    std::sort(entries.begin(), entries.end(),
              [](const Entry* a, const Entry* b) { return a->serial < b->serial; });
}
}  // namespace

void PhysicsSystem::syncTransforms() {
    if (!changedBodies_.empty()) {
        syncingBodies_.swap(changedBodies_);
        sortBySerial(syncingBodies_);
        for (BodyEntry* b : syncingBodies_) {
            b->queued = false;
            syncBody(*b);
        }
        syncingBodies_.clear();
    }
    if (!changed_.empty()) {
        syncing_.swap(changed_);
        sortBySerial(syncing_);
        for (ColliderEntry* e : syncing_) {
            e->queued = false;
            syncCollider(*e);
        }
        syncing_.clear();
    }
    if (!reshaped_.empty()) {
        sortBySerial(reshaped_);
        for (BodyEntry* b : reshaped_)
            if (b->shapesDirty) rebuildShapes(*b);
        reshaped_.clear();
    }
}

// Recording the version first keeps the next sync from teleporting the collider, which would
// replace the kinematic move made here.
void PhysicsSystem::movedItself(Collider& c) {
    ColliderEntry* e = c.entry_;
    if (!e || e->owner) return;
    e->version = c.transform().version();
    world_.moveKinematic(e->own, ownPose(*e));
}

void PhysicsSystem::writeBack() {
    for (phys::BodyId id : world_.movedBodies()) {
        BodyEntry* const owner = ownerOf(id).body;
        if (!owner) continue;
        BodyEntry& b = *owner;
        Transform& t = b.rigidbody->transform();
        const phys::Pose pose = world_.pose(id);
        t.setPosition(pose.position);
        if (!b.settings.freezeRotation) t.setRotation(pose.rotation);
        b.version = t.version();
        // Its parts moved with it.
        for (ColliderEntry* part : b.colliders)
            part->version = part->collider->transform().version();
    }
}

void PhysicsSystem::reportPairLimit() {
    pairLimitReported_ = true;
    std::size_t onBodies = 0;
    for (const auto& e : colliders_)
        if (e->owner) ++onBodies;
    const std::string what = fmt::format(
        "more than {} pairs of colliders overlap at once ({} colliders, {} of them on rigid "
        "bodies): too many in one place for the physics to step",
        phys::PhysicsWorld::kMaxTouchingPairs, colliders_.size(), onBodies);
    Engine* engine = Engine::currentOrNull();
    const Scene* scene = engine ? engine->scenes().activeScene() : nullptr;
    if (engine && scene) {
        engine->scenes().reportError(ContentError{engine->scenes().fileOf(*scene) + ": " + what});
    } else {
        Debug::LogError(what);
    }
}

void PhysicsSystem::fixedStep(double dt) {
    syncTransforms();
    world_.step(static_cast<float>(dt));
    if (world_.refusedPairs() > 0 && !pairLimitReported_) reportPairLimit();
    writeBack();
    // Whatever rides on a moved body (statics under it, nested bodies) follows it now.
    if (!world_.movedBodies().empty()) syncTransforms();
    gatherEvents();
    for (const Event& ev : events_)
        deliver(ev);
    events_.clear();
}

}  // namespace pounce
