// Which shape a ray meets first, from the shapes' geometry alone. The closest-hit ray meets a
// capsule by an iterated cast that lands within a centimetre or so of its surface; most rays
// that only ask what they meet (is the line to a target clear?) pass through a shape's middle,
// well clear of every other, and need no cast to know it. Each shape the ray may meet is placed
// between the distances at which it meets the shape grown and shrunk by a margin beyond any
// rounding of either way; where those spans leave the order or the meeting in doubt, the verdict
// is left to the caller (which of the shapes that may come first matters to it?) or to the ray.
#include <algorithm>
#include <cmath>
#include <vector>

#include "physics/core/ray_walk.h"
#include "physics/core/world_impl.h"

namespace pounce::phys {

namespace {

// Past the library's own slack: a capsule's cast stops within 2 cm of its surface.
constexpr btScalar kCapsuleMargin = btScalar(0.05);
// The closed forms (spheres, boxes) are the walk's own: only rounding to cover.
constexpr btScalar kExactMargin = btScalar(2e-3);

// Where a unit ray from `o` along `u` enters a sphere about `centre`: the distance, or < 0 for
// none; `inside` tells a ray that starts inside it. What does not hang on the radius is worked
// out once, so that a sphere grown and shrunk costs one look at the ray.
struct SphereRay {
    btVector3 rel;
    btScalar along, away2, dist2;

    SphereRay(const btVector3& o, const btVector3& u, const btVector3& centre)
        : rel(centre - o), along(rel.dot(u)) {
        away2 = rel.length2() - along * along;
        dist2 = rel.length2();
    }

    btScalar enter(btScalar r, bool& inside) const {
        inside = false;
        if (r <= 0) return -1;  // shrunk to nothing
        inside = dist2 < r * r;
        if (inside || along <= 0 || away2 >= r * r) return -1;
        return along - std::sqrt(r * r - away2);
    }
};

// The same for a capsule round the segment from `a` to `b`: the nearest of its round ends and
// its side.
struct CapsuleRay {
    btVector3 u;
    btScalar len2, axisDist2;
    SphereRay endA, endB;
    // The side: the ray's distance from the axis line, in the plane across the axis.
    btVector3 n, rel;
    btScalar qa = 0, qb = 0, relPerp2 = 0;

    CapsuleRay(const btVector3& o, const btVector3& dir, const btVector3& a, const btVector3& b)
        : u(dir), endA(o, dir, a), endB(o, dir, b) {
        const btVector3 axis = b - a;
        len2 = axis.length2();
        const btScalar t =
            len2 > 0 ? std::clamp((o - a).dot(axis) / len2, btScalar(0), btScalar(1)) : btScalar(0);
        axisDist2 = (o - (a + axis * t)).length2();
        if (len2 > 0) {
            n = axis / std::sqrt(len2);
            rel = o - a;
            const btVector3 uPerp = u - n * u.dot(n);
            const btVector3 relPerp = rel - n * rel.dot(n);
            qa = uPerp.length2();
            qb = relPerp.dot(uPerp);
            relPerp2 = relPerp.length2();
        }
    }

    btScalar enter(btScalar r, bool& inside) const {
        inside = false;
        if (r <= 0) return -1;
        inside = axisDist2 < r * r;
        if (inside) return -1;
        btScalar best = -1;
        const auto take = [&best](btScalar t) {
            if (t >= 0 && (best < 0 || t < best)) best = t;
        };
        bool unused = false;
        take(endA.enter(r, unused));
        take(endB.enter(r, unused));
        if (len2 > 0) {
            const btScalar qc = relPerp2 - r * r;
            const btScalar disc = qb * qb - qa * qc;
            if (qa > btScalar(1e-12) && disc >= 0) {
                const btScalar t = (-qb - std::sqrt(disc)) / qa;
                const btScalar s = (rel + u * t).dot(n);
                if (s >= 0 && s * s <= len2) take(t);
            }
        }
        return best;
    }
};

// The same for a box, in its own frame (`o` and `u` turned into it).
struct BoxRay {
    btVector3 o, u;
    btVector3 half;

    btScalar enter(btScalar grow, bool& inside) const {
        const btVector3 h = half + btVector3(grow, grow, grow);
        inside = false;
        if (h.x() <= 0 || h.y() <= 0 || h.z() <= 0) return -1;
        inside = std::abs(o.x()) < h.x() && std::abs(o.y()) < h.y() && std::abs(o.z()) < h.z();
        if (inside) return -1;
        btScalar enter = 0, leave = BT_LARGE_FLOAT;
        for (int i = 0; i < 3; ++i) {
            if (std::abs(u[i]) < btScalar(1e-9)) {
                if (std::abs(o[i]) > h[i]) return -1;
                continue;
            }
            btScalar t0 = (-h[i] - o[i]) / u[i];
            btScalar t1 = (h[i] - o[i]) / u[i];
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
            if (enter > leave) return -1;
        }
        return enter;
    }
};

// How a shape that grows and shrinks by a margin meets the ray from `o` along `u`: the span of
// its meeting, none (false), or a doubt (a span that is not sure). `ray(o, u)` prepares a ray
// for the shape; its `enter(grow, inside)` is where that ray enters the shape grown by `grow`.
// A shape the ray starts well inside of passes unseen; when `enclosing` is asked for, it is
// kept, with where the ray leaves it.
template <class Prepare>
bool spanOf(Prepare ray, btScalar margin, const btVector3& o, const btVector3& u, btScalar reach,
            bool enclosing, RayMeeting& out) {
    const auto forward = ray(o, u);
    bool insideGrown = false, insideShrunk = false;
    const btScalar grown = forward.enter(margin, insideGrown);
    // Missing the grown shape, it misses the shrunk one inside it.
    if (!insideGrown && (grown < 0 || grown > reach)) return false;
    const btScalar shrunk = forward.enter(-margin, insideShrunk);
    if (insideShrunk) {
        if (!enclosing) return false;
        // Where it leaves the grown shape: the way back in from the ray's end.
        bool endInside = false;
        const btScalar back = ray(o + u * reach, -u).enter(margin, endInside);
        out.near = 0;
        out.far = endInside || back < 0 ? BT_LARGE_FLOAT : reach - back;
        out.sure = false;
        out.encloses = true;
        return true;
    }
    if (insideGrown) {
        out.near = out.far = 0;
        out.sure = false;
        return true;
    }
    if (grown < 0 || grown > reach) return false;  // it misses even the grown shape
    if (shrunk < 0 || shrunk > reach) {
        out.near = out.far = grown;
        out.sure = false;
        return true;
    }
    out.near = grown;
    out.far = shrunk;
    out.sure = true;
    return true;
}

struct FirstWalk : btBroadphaseRayCallback {
    const QueryFilter& filter;
    btVector3 from, unit;
    btScalar reach;
    std::vector<RayMeeting>& met;
    btScalar nearestSure = BT_LARGE_FLOAT;

    // Pruned: only what may come first is wanted, and no shape the ray starts inside of.
    bool pruned = true;

    FirstWalk(const QueryFilter& f, btVector3 a, btVector3 b, std::vector<RayMeeting>& found,
              bool firstOnly)
        : filter(f), from(a), met(found), pruned(firstOnly) {
        aimWalk(*this, a, b);
        reach = m_lambda_max;
        unit = (b - a).normalized();
    }

    bool process(const btBroadphaseProxy*) override { return true; }

    void process(const btBroadphaseProxy* proxy, btScalar boxEntry) {
        if (!queryAccepts(proxy, filter)) return;
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        RayMeeting span;
        if (!place(obj, boxEntry, span)) return;
        const auto* body = static_cast<const Body*>(obj->getUserPointer());
        span.ref = ShapeRef{body->id, body->shapeIndexOf(obj, -1)};
        met.push_back(span);
        if (span.sure && span.far < nearestSure) {
            nearestSure = span.far;
            // Nothing whose box lies beyond the sure meeting can come before it.
            if (pruned)
                m_lambda_max = std::min(m_lambda_max, nearestSure + btScalar(4) * kCapsuleMargin);
        }
    }

    bool place(const btCollisionObject* obj, btScalar boxEntry, RayMeeting& span) const {
        const btCollisionShape* shape = obj->getCollisionShape();
        const btTransform& pose = obj->getWorldTransform();
        switch (shape->getShapeType()) {
            case SPHERE_SHAPE_PROXYTYPE: {
                struct Sized {
                    SphereRay ray;
                    btScalar r;
                    btScalar enter(btScalar grow, bool& inside) const {
                        return ray.enter(r + grow, inside);
                    }
                };
                const btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
                return spanOf(
                    [&](const btVector3& o, const btVector3& u) {
                        return Sized{SphereRay(o, u, pose.getOrigin()), r};
                    },
                    kExactMargin, from, unit, reach, !pruned, span);
            }
            case BOX_SHAPE_PROXYTYPE: {
                const btVector3 half =
                    static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
                // In the box's own frame.
                return spanOf(
                    [&](const btVector3& o, const btVector3& u) {
                        return BoxRay{pose.invXform(o), pose.getBasis().transpose() * u, half};
                    },
                    kExactMargin, from, unit, reach, !pruned, span);
            }
            case CAPSULE_SHAPE_PROXYTYPE: {
                const auto* capsule = static_cast<const btCapsuleShape*>(shape);
                if (capsule->getLocalScaling() != btVector3(1, 1, 1)) break;
                btVector3 end(0, 0, 0);
                end[capsule->getUpAxis()] = capsule->getHalfHeight();
                const btVector3 a = pose * -end;
                const btVector3 b = pose * end;
                struct Sized {
                    CapsuleRay ray;
                    btScalar r;
                    btScalar enter(btScalar grow, bool& inside) const {
                        return ray.enter(r + grow, inside);
                    }
                };
                const btScalar r = capsule->getRadius();
                return spanOf(
                    [&](const btVector3& o, const btVector3& u) {
                        return Sized{CapsuleRay(o, u, a, b), r};
                    },
                    kCapsuleMargin, from, unit, reach, !pruned, span);
            }
            case STATIC_PLANE_PROXYTYPE: {
                // The ground: met where the ray crosses it, if it does; the library tests the
                // plane's triangles there, so near the crossing it is left to the ray.
                const auto* plane = static_cast<const btStaticPlaneShape*>(shape);
                const btVector3& n = plane->getPlaneNormal();
                const btScalar a = n.dot(pose.invXform(from)) - plane->getPlaneConstant();
                const btScalar b =
                    n.dot(pose.invXform(from + unit * reach)) - plane->getPlaneConstant();
                if ((a > kExactMargin && b > kExactMargin) ||
                    (a < -kExactMargin && b < -kExactMargin))
                    return false;
                const btScalar apart = std::abs(a) + std::abs(b);
                const btScalar cross = apart > 0 ? reach * std::abs(a) / apart : btScalar(0);
                span.near = std::max(btScalar(0), cross - kCapsuleMargin);
                span.far = span.near;
                span.sure = false;
                return true;
            }
            default:
                break;
        }
        // Any other shape (a compound, a mesh): it can be met no nearer than its box, and which
        // of its parts is met only the ray can tell.
        span.near = std::max(btScalar(0), boxEntry - kCapsuleMargin);
        span.far = span.near;
        span.sure = false;
        span.placed = false;
        return true;
    }
};

// Every shape along the ray, placed; with `firstOnly`, only those that may come first (the walk
// passes by what lies well beyond the nearest sure meeting) and none the ray starts inside of.
const std::vector<RayMeeting>& walkMeetings(PhysicsWorld::Impl& impl, glm::vec3 origin,
                                            glm::vec3 dir, float maxDistance,
                                            const QueryFilter& filter, bool firstOnly,
                                            btScalar& nearestSure) {
    impl.rayMet.clear();
    nearestSure = BT_LARGE_FLOAT;
    RaySegment ray;
    if (!segmentOf(origin, dir, maxDistance, ray)) return impl.rayMet;
    FirstWalk walk(filter, ray.from, ray.to, impl.rayMet, firstOnly);
    walkBroadphase(impl.broadphase, ray.from, walk, impl.rayStack);
    nearestSure = walk.nearestSure;
    return impl.rayMet;
}

}  // namespace

bool PhysicsWorld::mayMeetFirst(glm::vec3 origin, glm::vec3 dir, float maxDistance,
                                const QueryFilter& filter, std::vector<ShapeRef>& contenders,
                                bool& surelyMeets) const {
    contenders.clear();
    btScalar nearestSure = 0;
    const auto& met = walkMeetings(*impl_, origin, dir, maxDistance, filter, true, nearestSure);
    // The first meeting comes no later than the nearest sure one ends; whatever may be met
    // before that may be it.
    surelyMeets = nearestSure < BT_LARGE_FLOAT;
    for (const RayMeeting& m : met) {
        if (surelyMeets && m.near > nearestSure) continue;
        if (!m.placed) return false;
        contenders.push_back(m.ref);
    }
    return true;
}

const std::vector<RayMeeting>& PhysicsWorld::meetings(glm::vec3 origin, glm::vec3 dir,
                                                      float maxDistance,
                                                      const QueryFilter& filter) const {
    btScalar nearestSure = 0;
    return walkMeetings(*impl_, origin, dir, maxDistance, filter, false, nearestSure);
}

}  // namespace pounce::phys
