#pragma once
// The broadphase's own walk of a ray (its moving set, then its still one, each depth first in
// the library's order: a node's second child before its first, each leaf handed to the walk),
// with one difference: the reach is read afresh at every node, so that it shrinks as soon as a
// nearer hit is found, inside a set too. What is passed by can come no nearer.
//
// A walk is a btBroadphaseRayCallback: its `process` is handed each leaf, and its ray (origin,
// inverse direction and signs) is read once when the walk starts, its reach `m_lambda_max` at
// every node.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <btBulletCollisionCommon.h>
#include <glm/geometric.hpp>

#include "physics/core/bullet_shapes.h"

namespace pounce::phys {

// A query's ray from `origin` along `dir` (of any length) for `maxDistance`, an endless one
// reaching 100 km; false when it has no direction or no reach.
struct RaySegment {
    btVector3 from, to;
    float reach = 0.0f;
};
inline bool segmentOf(glm::vec3 origin, glm::vec3 dir, float maxDistance, RaySegment& out) {
    const float len = glm::length(dir);
    if (len <= 0.0f || !(maxDistance > 0.0f)) return false;
    out.reach = std::isfinite(maxDistance) ? maxDistance : 1e5f;
    out.from = toBt(origin);
    out.to = toBt(origin + dir / len * out.reach);
    return true;
}

// Sets up a walk's ray from `from` toward `to`; the reach is the distance between them.
inline void aimWalk(btBroadphaseRayCallback& walk, const btVector3& from, const btVector3& to) {
    const btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
        walk.m_rayDirectionInverse[i] =
            dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
        walk.m_signs[i] = walk.m_rayDirectionInverse[i] < btScalar(0);
    }
    walk.m_lambda_max = dir.dot(to - from);
}

// The library's slab test of a ray against a node's box (btRayAabb2 with a reach from 0 to
// `reach`): the same subtractions, products, selections and comparisons, so the same verdict
// and entry to the bit. The ray stays in registers for the whole walk rather than being read
// from the walk at every node, and the three axes' slabs are worked out side by side.
#if defined(__SSE2__)
struct RaySlabs {
    __m128 from, inv;
    __m128 negative;  // all ones in the lanes of axes the ray runs down

    RaySlabs(const btVector3& origin, const btBroadphaseRayCallback& walk) {
        from = _mm_setr_ps(origin.x(), origin.y(), origin.z(), 0.0f);
        inv = _mm_setr_ps(walk.m_rayDirectionInverse.x(), walk.m_rayDirectionInverse.y(),
                          walk.m_rayDirectionInverse.z(), 0.0f);
        const auto lane = [&](int i) {
            return walk.m_signs[i] != 0 ? ~std::uint32_t{0} : std::uint32_t{0};
        };
        negative = _mm_castsi128_ps(_mm_setr_epi32(
            static_cast<int>(lane(0)), static_cast<int>(lane(1)), static_cast<int>(lane(2)), 0));
    }

    bool meets(const btDbvtVolume& box, btScalar reach, btScalar& tmin) const {
        // A box's corners are four floats each, the fourth unused.
        const __m128 atLo = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(&box.Mins().x()), from), inv);
        const __m128 atHi = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(&box.Maxs().x()), from), inv);
        // Where the ray enters and leaves each slab: the low side first unless it runs down.
        const __m128 enter = _mm_or_ps(_mm_and_ps(negative, atHi), _mm_andnot_ps(negative, atLo));
        const __m128 leave = _mm_or_ps(_mm_and_ps(negative, atLo), _mm_andnot_ps(negative, atHi));
        alignas(16) float in[4], out[4];
        _mm_store_ps(in, enter);
        _mm_store_ps(out, leave);
        tmin = in[0];
        btScalar tmax = out[0];
        if ((tmin > out[1]) || (in[1] > tmax)) return false;
        if (in[1] > tmin) tmin = in[1];
        if (out[1] < tmax) tmax = out[1];
        if ((tmin > out[2]) || (in[2] > tmax)) return false;
        if (in[2] > tmin) tmin = in[2];
        if (out[2] < tmax) tmax = out[2];
        return (tmin < reach) && (tmax > btScalar(0));
    }
};
#else
struct RaySlabs {
    btVector3 from, inv;
    unsigned int signs[3];

    RaySlabs(const btVector3& origin, const btBroadphaseRayCallback& walk)
        : from(origin), inv(walk.m_rayDirectionInverse) {
        for (int i = 0; i < 3; ++i)
            signs[i] = walk.m_signs[i];
    }

    bool meets(const btDbvtVolume& box, btScalar reach, btScalar& tmin) const {
        const btVector3 bounds[2] = {box.Mins(), box.Maxs()};
        return btRayAabb2(from, inv, signs, bounds, tmin, btScalar(0), reach);
    }
};
#endif

template <class Walk>
void walkBroadphase(const btDbvtBroadphase& broadphase, const btVector3& from, Walk& walk,
                    std::vector<const btDbvtNode*>& stack) {
    const RaySlabs ray(from, walk);
    for (const btDbvt& set : broadphase.m_sets) {
        if (!set.m_root) continue;
        // A node waiting on the stack has at most one sibling waiting per level above it, and a
        // tree of n leaves is at most n - 1 levels deep: room for n + 1 never runs out.
        const std::size_t room = static_cast<std::size_t>(set.m_leaves) + 2;
        if (stack.size() < room) stack.resize(room);
        const btDbvtNode** const slots = stack.data();
        std::size_t depth = 0;
        slots[depth++] = set.m_root;
        while (depth > 0) {
            const btDbvtNode* node = slots[--depth];
            btScalar tmin = 1;
            if (!ray.meets(node->volume, walk.m_lambda_max, tmin)) continue;
            if (node->isinternal()) {
                slots[depth++] = node->childs[0];
                slots[depth++] = node->childs[1];
            } else {
                walk.process(static_cast<const btBroadphaseProxy*>(node->data), tmin);
            }
        }
    }
}

}  // namespace pounce::phys
