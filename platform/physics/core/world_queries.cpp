// Ray casts, sweeps and overlap tests.
#include <algorithm>
#include <cmath>
#include <map>

#include "physics/core/ray_answers.h"
#include "physics/core/ray_walk.h"
#include "physics/core/world_impl.h"

namespace pounce::phys {

namespace {

// Only the rotation is applied, since a normal is a direction and must not pick up the object's
// position.
glm::vec3 worldNormal(const btCollisionObject* obj, const btVector3& n, bool inWorld) {
    return glm::normalize(toGlm(inWorld ? n : obj->getWorldTransform().getBasis() * n));
}

// For a compound shape Bullet passes the child's index in m_triangleIndex. Without shape info the
// result is -1, which shapeIndexOf has to cope with.
int childOf(const btCollisionWorld::LocalShapeInfo* info) {
    return info ? info->m_triangleIndex : -1;
}

// Turns Bullet's ray results into RayHits. With `all` set it keeps every hit; otherwise hits holds
// one entry at most, the nearest so far.
struct RayCollector : btCollisionWorld::RayResultCallback {
    const QueryFilter& filter;
    btVector3 from, to;
    bool all;
    std::vector<RayHit> hits;
    float length;

    RayCollector(const QueryFilter& f, btVector3 a, btVector3 b, bool everything, float len)
        : filter(f), from(a), to(b), all(everything), length(len) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return queryAccepts(proxy, filter);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        const auto* body = static_cast<const Body*>(r.m_collisionObject->getUserPointer());
        RayHit hit;
        hit.ref = {body->id, body->shapeIndexOf(r.m_collisionObject, childOf(r.m_localShapeInfo))};
        hit.point = toGlm(from.lerp(to, r.m_hitFraction));
        hit.normal = worldNormal(r.m_collisionObject, r.m_hitNormalLocal, normalInWorld);
        // The fraction runs from 0 at the start to 1 at the end, so 0.25 of a ray 10 long is a
        // distance of 2.5.
        hit.distance = static_cast<float>(r.m_hitFraction) * length;
        if (all) {
            hits.push_back(hit);
            // The fraction stays as it was, because lowering it would cut off hits farther along
            // the ray.
            return m_closestHitFraction;
        }
        // Ties go to the first shape found; the broadphase walks in a fixed order.
        if (hits.empty() || r.m_hitFraction < m_closestHitFraction) {
            hits.assign(1, hit);
            // RayWalk and Bullet's own cast compare against this value, so later shapes beyond the
            // hit are turned down early.
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
        }
        return m_closestHitFraction;
    }
};

// The broadphase walk of a ray, as the collision world does it, with shortcuts that leave every
// answer as it was: a ray meets a sphere or a box at a point worked out in closed form, where
// the general convex cast would iterate toward it (a rocket's blast casts a ray at every
// collider around it); a capsule it starts well inside, or a ground it never crosses, is not
// looked at; and once a nearest hit is known the walk (below) passes by what lies beyond it. Rays
// that start inside a shape pass out of it unseen, as with the general cast.
struct RayWalk : btBroadphaseRayCallback {
    btCollisionWorld::RayResultCallback& result;
    btVector3 from, to;
    btTransform fromT, toT;
    btScalar length;
    RayAnswers& answers;

    RayWalk(btCollisionWorld::RayResultCallback& cb, btVector3 a, btVector3 b, RayAnswers& known)
        : result(cb), from(a), to(b), answers(known) {
        fromT.setIdentity();
        fromT.setOrigin(from);
        toT.setIdentity();
        toT.setOrigin(to);
        aimWalk(*this, from, to);
        length = m_lambda_max;
    }

    bool process(const btBroadphaseProxy* proxy) override { return process(proxy, 0); }
    bool process(const btBroadphaseProxy* proxy, btScalar /*entry*/) {
        if (result.m_closestHitFraction == btScalar(0)) return false;
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result.needsCollision(obj->getBroadphaseHandle())) return true;
        meet(obj);
        // What lies beyond the nearest hit so far cannot come nearer: the rest of the walk
        // passes it by (a ray that keeps every hit keeps its full length).
        const btScalar reach = result.m_closestHitFraction * length;
        m_lambda_max = std::min(m_lambda_max, reach * btScalar(1.0001) + btScalar(1e-4));
        return true;
    }

    void meet(const btCollisionObject* obj) {
        const btCollisionShape* shape = obj->getCollisionShape();
        if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
            sphere(obj, static_cast<const btSphereShape*>(shape)->getRadius());
        } else if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            box(obj, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin());
        } else if (shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
            const auto& capsule = *static_cast<const btCapsuleShape*>(shape);
            // Deep inside, the general cast would find no way out either: skip its iterations.
            if (!startsDeepInside(obj, capsule))
                answers.testCapsule(fromT, toT, obj, capsule, result);
        } else if (shape->getShapeType() == STATIC_PLANE_PROXYTYPE &&
                   staysOnOneSide(obj, *static_cast<const btStaticPlaneShape*>(shape))) {
            // Never crosses the ground: nothing to meet.
        } else {
            btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(obj), shape,
                                            obj->getWorldTransform(), result);
        }
    }

    // Both ends of the ray clear of the plane on the same side (by a millimetre, far beyond
    // rounding), where the general test of the plane's triangles finds no crossing either.
    bool staysOnOneSide(const btCollisionObject* obj, const btStaticPlaneShape& plane) const {
        constexpr btScalar kClear = btScalar(1e-3);
        const btTransform& pose = obj->getWorldTransform();
        const btVector3& n = plane.getPlaneNormal();
        const btScalar a = n.dot(pose.invXform(from)) - plane.getPlaneConstant();
        const btScalar b = n.dot(pose.invXform(to)) - plane.getPlaneConstant();
        return (a > kClear && b > kClear) || (a < -kClear && b < -kClear);
    }

    // Solves |rel + seg * t| = radius for t, with b as half the usual linear term. From (-5, 0, 0)
    // to (5, 0, 0) against radius 1 at the origin: a = 100, b = -50, c = 24, disc = 100, so t =
    // (50 - 10) / 100 = 0.4, which is x = -1.
    void sphere(const btCollisionObject* obj, btScalar radius) {
        const btVector3 centre = obj->getWorldTransform().getOrigin();
        const btVector3 seg = to - from;
        const btVector3 rel = from - centre;
        const btScalar a = seg.length2();
        const btScalar c = rel.length2() - radius * radius;
        if (a <= btScalar(0) || c <= btScalar(0)) return;  // no ray, or it starts inside
        const btScalar b = rel.dot(seg);
        const btScalar disc = b * b - a * c;
        if (b >= btScalar(0) || disc < btScalar(0)) return;  // heading away, or passing by
        // The smaller root is where the ray goes in; the larger is where it comes out.
        const btScalar fraction = (-b - std::sqrt(disc)) / a;
        // The closest fraction starts at 1, so a hit exactly at the ray's end is dropped, as is a
        // tie with an earlier hit.
        if (fraction > btScalar(1) || fraction >= result.m_closestHitFraction) return;
        btVector3 normal = (rel + seg * fraction).normalized();
        report(obj, normal, fraction);
    }

    // The ray starts well inside a capsule (a centimetre or more from its surface), where the
    // general cast, which counts a ray within a centimetre of a capsule as touching it, finds
    // nothing either. Nearer the surface the general cast has the last word.
    bool startsDeepInside(const btCollisionObject* obj, const btCapsuleShape& capsule) const {
        constexpr btScalar kWellInside = btScalar(0.01);
        const btScalar depth = capsule.getRadius() - kWellInside;
        if (depth <= btScalar(0)) return false;
        const int up = capsule.getUpAxis();
        btVector3 local = obj->getWorldTransform().invXform(from);
        const btScalar half = capsule.getHalfHeight();
        local[up] -= std::clamp(local[up], -half, half);
        return local.length2() < depth * depth;
    }

    // The slabs of the box in its own frame: the ray enters at the last of the three entries.
    void box(const btCollisionObject* obj, const btVector3& half) {
        const btTransform& pose = obj->getWorldTransform();
        // The start point is moved and turned into the box's frame, while the segment is only
        // turned. The transpose of a rotation is its inverse.
        const btVector3 a = pose.invXform(from);
        const btVector3 seg = pose.getBasis().transpose() * (to - from);
        // Both are fractions of the ray. The ray is within every slab tested so far between enter
        // and leave, and misses the box once enter passes leave.
        btScalar enter = btScalar(0), leave = btScalar(1);
        int axis = -1;
        bool inside = true;
        for (int i = 0; i < 3; ++i) {
            if (std::abs(a[i]) >= half[i]) inside = false;
            // Too little travel along this axis to divide by. The slab then sets no limit,
            // provided the start lies between its faces.
            if (std::abs(seg[i]) < btScalar(1e-12)) {
                if (std::abs(a[i]) > half[i]) return;  // beside the slab, parallel to it
                continue;
            }
            btScalar t0 = (-half[i] - a[i]) / seg[i];
            btScalar t1 = (half[i] - a[i]) / seg[i];
            // When the ray runs toward the negative side it meets the far face first, so the two
            // are put in order.
            if (t0 > t1) std::swap(t0, t1);
            // The axis of the latest entry names the face that is hit. With half size 1 and x
            // going from -3 to 3, t0 = 2 / 6 and t1 = 4 / 6: the ray enters at x = -1, with axis
            // 0.
            if (t0 > enter) {
                enter = t0;
                axis = i;
            }
            leave = std::min(leave, t1);
            if (enter > leave) return;
        }
        // An axis of -1 means no slab was entered after the start, as when the ray begins on a
        // face. That gives no hit.
        if (inside || axis < 0 || enter >= result.m_closestHitFraction) return;
        btVector3 local(0, 0, 0);
        // The face's normal points against the ray's travel along that axis.
        local[axis] = seg[axis] > btScalar(0) ? btScalar(-1) : btScalar(1);
        report(obj, pose.getBasis() * local, enter);
    }

    // Passes a closed-form hit on as Bullet would. There is no shape info, so childOf yields -1,
    // and the normal is already in world space, hence true.
    void report(const btCollisionObject* obj, btVector3 normal, btScalar fraction) {
        btCollisionWorld::LocalRayResult hit(obj, nullptr, normal, fraction);
        result.addSingleResult(hit, true);
    }
};

// Keeps the nearest hit of a swept shape that faces the motion. `dir` must be of unit length for
// the facing test, and `length` turns fractions into distances.
struct SweepCollector : btCollisionWorld::ConvexResultCallback {
    const QueryFilter& filter;
    glm::vec3 dir;
    float length;
    bool found = false;
    SweepHit best;

    SweepCollector(const QueryFilter& f, glm::vec3 d, float len) : filter(f), dir(d), length(len) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return queryAccepts(proxy, filter);
    }
    // Returning the fraction unchanged for a rejected hit lets the sweep go on and find surfaces
    // farther along.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        const glm::vec3 n = worldNormal(r.m_hitCollisionObject, r.m_hitNormalLocal, normalInWorld);
        // A surface the shape is moving away from (or along) does not stop it.
        if (glm::dot(n, dir) > -1e-4f) return m_closestHitFraction;
        if (found && r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        const auto* body = static_cast<const Body*>(r.m_hitCollisionObject->getUserPointer());
        best.ref = {body->id,
                    body->shapeIndexOf(r.m_hitCollisionObject, childOf(r.m_localShapeInfo))};
        // Used as a world point, in spite of its name.
        best.point = toGlm(r.m_hitPointLocal);
        best.normal = n;
        best.distance = static_cast<float>(r.m_hitFraction) * length;
        found = true;
        m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }
};

// Gathers the deepest contact for each shape the probe touches. The map gives one entry per shape
// and hands them out in ShapeRef order, however Bullet reports them.
struct ContactCollector : btCollisionWorld::ContactResultCallback {
    const QueryFilter& filter;
    const btCollisionObject* probe;
    std::map<ShapeRef, Penetration> found;

    ContactCollector(const QueryFilter& f, const btCollisionObject* p) : filter(f), probe(p) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != probe && queryAccepts(proxy, filter);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                             int index0, const btCollisionObjectWrapper* w1, int,
                             int index1) override {
        // A positive distance is a gap that Bullet reports because the shapes are near; exact
        // touching, at 0, still counts.
        if (cp.getDistance() > 0) return 0;
        // Bullet may pass the probe on either side, so the other object, its child index and the
        // normal's sign all depend on this.
        const bool probeIsA = w0->getCollisionObject() == probe;
        const btCollisionObject* other =
            probeIsA ? w1->getCollisionObject() : w0->getCollisionObject();
        const int child = probeIsA ? index1 : index0;
        const auto* body = static_cast<const Body*>(other->getUserPointer());
        if (!body) return 0;
        const ShapeRef ref{body->id, body->shapeIndexOf(other, child)};
        // Bullet's normal points from B toward A: out of the other shape when the probe is A.
        const glm::vec3 n = toGlm(probeIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB);
        const float depth = static_cast<float>(-cp.getDistance());
        // The first contact of a shape creates its entry and only a deeper one replaces it: depths
        // 0.02, 0.05, 0.03 leave 0.05, with the normal of that contact.
        auto [it, inserted] = found.try_emplace(ref, Penetration{ref, n, depth});
        if (!inserted && depth > it->second.depth) it->second = Penetration{ref, n, depth};
        return 0;
    }
};

// A plane has no convex form to sweep or probe with. sweep relies on this check before its cast to
// btConvexShape.
bool convexKind(const Shape& s) {
    return s.kind != ShapeKind::Plane;
}

}  // namespace

bool PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 dir, float maxDistance,
                           const QueryFilter& filter, RayHit& hit) const {
    RaySegment ray;
    if (!segmentOf(origin, dir, maxDistance, ray)) return false;
    RayCollector cb(filter, ray.from, ray.to, false, ray.reach);
    RayWalk walk(cb, ray.from, ray.to, impl_->rayAnswers);
    walkBroadphase(impl_->broadphase, ray.from, walk, impl_->rayStack);
    if (cb.hits.empty()) return false;
    hit = cb.hits.front();
    return true;
}

std::vector<RayHit> PhysicsWorld::raycastAll(glm::vec3 origin, glm::vec3 dir, float maxDistance,
                                             const QueryFilter& filter) const {
    RaySegment ray;
    if (!segmentOf(origin, dir, maxDistance, ray)) return {};
    RayCollector cb(filter, ray.from, ray.to, true, ray.reach);
    RayWalk walk(cb, ray.from, ray.to, impl_->rayAnswers);
    walkBroadphase(impl_->broadphase, ray.from, walk, impl_->rayStack);
    std::stable_sort(cb.hits.begin(), cb.hits.end(), [](const RayHit& a, const RayHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.ref < b.ref;
    });
    return std::move(cb.hits);
}

// Slides the shape along dir without turning it and gives the first surface that stops it. The
// distance is used as given, so a caller with an endless one must cap it first, as SphereCast
// does.
bool PhysicsWorld::sweep(const Shape& shape, const Pose& from, glm::vec3 dir, float distance,
                         const QueryFilter& filter, SweepHit& hit) const {
    const float len = glm::length(dir);
    if (!convexKind(shape) || len <= 0.0f || !(distance > 0.0f)) return false;
    const glm::vec3 unit = dir / len;
    // Owns the Bullet shape, and so has to live until the sweep is done.
    const auto cast = makeBulletShape(shape);
    const btTransform start = toBt(from) * shapeLocalTransform(shape);
    btTransform end = start;
    end.setOrigin(start.getOrigin() + toBt(unit * distance));
    SweepCollector cb(filter, unit, distance);
    impl_->world.convexSweepTest(static_cast<const btConvexShape*>(cast.get()), start, end, cb);
    if (!cb.found) return false;
    hit = cb.best;
    return true;
}

// Tests a temporary object that is never added to the world, so nothing needs removing afterwards.
// The result has one entry per touched shape, sorted by ref; planes as probes give an empty list.
std::vector<Penetration> PhysicsWorld::penetrations(const Shape& shape, const Pose& at,
                                                    const QueryFilter& filter) const {
    if (!convexKind(shape)) return {};
    const auto probeShape = makeBulletShape(shape);
    btCollisionObject probe;
    probe.setCollisionShape(probeShape.get());
    probe.setWorldTransform(toBt(at) * shapeLocalTransform(shape));
    ContactCollector cb(filter, &probe);
    impl_->world.contactTest(&probe, cb);
    std::vector<Penetration> out;
    out.reserve(cb.found.size());
    for (auto& [ref, p] : cb.found)
        out.push_back(p);
    return out;
}

// Keeps the order of penetrations and drops the normals and depths.
std::vector<ShapeRef> PhysicsWorld::overlap(const Shape& shape, const Pose& at,
                                            const QueryFilter& filter) const {
    std::vector<ShapeRef> out;
    for (const Penetration& p : penetrations(shape, at, filter))
        out.push_back(p.ref);
    return out;
}

}  // namespace pounce::phys
