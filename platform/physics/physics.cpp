/*
 * Answers game-side ray, sweep and overlap queries by handing them to the physics world and
 * turning the shape refs it returns back into colliders. Queries get the system through ready(),
 * which may sync transforms first, pack their mask and trigger choice with filterOf(), and fill
 * single hits through toHit(). With no physics system, they find nothing. A QueryBatch syncs at
 * most once and then holds automatic syncing off for its lifetime, so objects moved meanwhile need
 * an explicit SyncTransforms().
 */
#include "physics/physics.h"

#include <cmath>

#include "engine/game_object.h"
#include "physics/collider.h"
#include "physics/physics_system.h"
#include "physics/rigidbody.h"

namespace pounce {

GameObject* RaycastHit::gameObject() const {
    return collider ? &collider->gameObject() : nullptr;
}

namespace {

// Null when there is no system, so callers check before use. With autoSyncTransforms on, each
// query pays for a sync here.
PhysicsSystem* ready() {
    PhysicsSystem* sys = PhysicsSystem::find();
    if (sys && sys->autoSyncTransforms) sys->syncTransforms();
    return sys;
}

phys::QueryFilter filterOf(int layerMask, QueryTriggers triggers) {
    phys::QueryFilter f;
    // Bit n admits layer n: a mask of 8 admits layer 3 alone, and -1 becomes all 32 bits.
    f.layerMask = static_cast<std::uint32_t>(layerMask);
    f.includeTriggers = triggers == QueryTriggers::Collide;
    return f;
}

// Leaves out untouched and returns false when no collider stands behind the ref.
bool toHit(const PhysicsSystem& sys, phys::ShapeRef ref, glm::vec3 point, glm::vec3 normal,
           float distance, RaycastHit& out) {
    Collider* c = sys.colliderAt(ref);
    if (!c) return false;
    out.collider = c;
    out.rigidbody = sys.rigidbodyOf(*c);
    out.transform = &c->transform();
    out.point = point;
    out.normal = normal;
    out.distance = distance;
    return true;
}

}  // namespace

bool Physics::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, int layerMask,
                      QueryTriggers triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggers triggers) {
    PhysicsSystem* sys = ready();
    if (!sys) return false;
    phys::RayHit h;
    if (!sys->world().raycast(origin, direction, maxDistance, filterOf(layerMask, triggers), h))
        return false;
    // Only the nearest shape is tried: if it has no collider the ray reports a miss, even with
    // others farther along.
    return toHit(*sys, h.ref, h.point, h.normal, h.distance, hit);
}

// The outputs count only when this returns true; after false, mayBeFirst may be partly filled, and
// the caller must ask Raycast. No system gives true with an empty list, matching Raycast's miss.
bool Physics::MayMeetFirst(glm::vec3 origin, glm::vec3 direction,
                           std::vector<Collider*>& mayBeFirst, bool& surelyMeets, float maxDistance,
                           int layerMask, QueryTriggers triggers) {
    mayBeFirst.clear();
    surelyMeets = false;
    PhysicsSystem* sys = ready();
    if (!sys) return true;
    thread_local std::vector<phys::ShapeRef> refs;
    if (!sys->world().mayMeetFirst(origin, direction, maxDistance, filterOf(layerMask, triggers),
                                   refs, surelyMeets))
        return false;
    for (phys::ShapeRef ref : refs) {
        // A shape with no collider behind it Raycast reports as no hit: leave that to it.
        Collider* c = sys->colliderAt(ref);
        if (!c) return false;
        mayBeFirst.push_back(c);
    }
    return true;
}

std::vector<RaycastHit> Physics::RaycastAll(glm::vec3 origin, glm::vec3 direction,
                                            float maxDistance, int layerMask,
                                            QueryTriggers triggers) {
    std::vector<RaycastHit> out;
    PhysicsSystem* sys = ready();
    if (!sys) return out;
    for (const phys::RayHit& h :
         sys->world().raycastAll(origin, direction, maxDistance, filterOf(layerMask, triggers))) {
        RaycastHit hit;
        // The world sorts hits nearest first, and skipping some keeps that order.
        if (toHit(*sys, h.ref, h.point, h.normal, h.distance, hit)) out.push_back(hit);
    }
    return out;
}

bool Physics::Linecast(glm::vec3 start, glm::vec3 end, int layerMask, QueryTriggers triggers) {
    RaycastHit hit;
    return Linecast(start, end, hit, layerMask, triggers);
}

bool Physics::Linecast(glm::vec3 start, glm::vec3 end, RaycastHit& hit, int layerMask,
                       QueryTriggers triggers) {
    const float length = glm::length(end - start);
    if (length <= 0.0f) return false;
    return Raycast(start, end - start, hit, length, layerMask, triggers);
}

bool Physics::SphereCast(glm::vec3 origin, float radius, glm::vec3 direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggers triggers) {
    PhysicsSystem* sys = ready();
    if (!sys) return false;
    phys::Shape ball;
    ball.kind = phys::ShapeKind::Sphere;
    ball.radius = radius;
    // The sweep multiplies its unit direction by this reach, so infinity times a zero component
    // would make the end point NaN.
    const float reach = std::isfinite(maxDistance) ? maxDistance : 1e5f;
    phys::SweepHit h;
    if (!sys->world().sweep(ball, phys::Pose{origin}, direction, reach,
                            filterOf(layerMask, triggers), h))
        return false;
    // The distance is how far the ball's centre travels before contact, not the distance from
    // origin to the contact point.
    return toHit(*sys, h.ref, h.point, h.normal, h.distance, hit);
}

std::vector<Collider*> Physics::OverlapSphere(glm::vec3 centre, float radius, int layerMask,
                                              QueryTriggers triggers) {
    PhysicsSystem* sys = ready();
    // Written as a negation so that a NaN radius is turned away too.
    if (!sys || !(radius > 0.0f)) return {};
    phys::Shape ball;
    ball.kind = phys::ShapeKind::Sphere;
    ball.radius = radius;
    return sys->collidersAt(
        sys->world().overlap(ball, phys::Pose{centre}, filterOf(layerMask, triggers)));
}

bool Physics::CheckSphere(glm::vec3 centre, float radius, int layerMask, QueryTriggers triggers) {
    // Gathers the full list first, so it costs as much as OverlapSphere.
    return !OverlapSphere(centre, radius, layerMask, triggers).empty();
}

glm::vec3 Physics::gravity() {
    PhysicsSystem* sys = PhysicsSystem::find();
    return sys ? sys->world().gravity() : glm::vec3(0.0f, -9.81f, 0.0f);
}

void Physics::setGravity(glm::vec3 g) {
    // Without a system the value is dropped, and gravity() goes on returning its default.
    if (PhysicsSystem* sys = PhysicsSystem::find()) sys->world().setGravity(g);
}

void Physics::SyncTransforms() {
    if (PhysicsSystem* sys = PhysicsSystem::find()) sys->syncTransforms();
}

Physics::QueryBatch::QueryBatch() {
    PhysicsSystem* sys = ready();
    if (!sys) return;
    // In a nested batch this reads false, so the inner one ends without switching syncing back on,
    // leaving that to the outermost.
    wasAuto_ = sys->autoSyncTransforms;
    sys->autoSyncTransforms = false;
}

Physics::QueryBatch::~QueryBatch() {
    // The system may have gone with its engine meanwhile; then there is nothing to restore.
    if (PhysicsSystem* sys = PhysicsSystem::find(); sys && wasAuto_) sys->autoSyncTransforms = true;
}

}  // namespace pounce
