#pragma once
// The broadphase's own walk of a ray (its moving set, then its still one, each depth first in
// the library's order: a node's second child before its first, each leaf handed to the walk),
// with one difference: the reach is read afresh at every node, so that it shrinks as soon as a
// nearer hit is found, inside a set too. What is passed by can come no nearer.
//
// A walk is a btBroadphaseRayCallback: its `process` is handed each leaf, and its ray (origin,
// inverse direction, signs and reach `m_lambda_max`) is read at every node.
#include <cmath>
#include <vector>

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

template <class Walk>
void walkBroadphase(const btDbvtBroadphase& broadphase, const btVector3& from, Walk& walk,
                    std::vector<const btDbvtNode*>& stack) {
    for (const btDbvt& set : broadphase.m_sets) {
        if (!set.m_root) continue;
        stack.assign(1, set.m_root);
        while (!stack.empty()) {
            const btDbvtNode* node = stack.back();
            stack.pop_back();
            const btVector3 bounds[2] = {node->volume.Mins(), node->volume.Maxs()};
            btScalar tmin = 1;
            if (!btRayAabb2(from, walk.m_rayDirectionInverse, walk.m_signs, bounds, tmin,
                            btScalar(0), walk.m_lambda_max))
                continue;
            if (node->isinternal()) {
                stack.push_back(node->childs[0]);
                stack.push_back(node->childs[1]);
            } else {
                walk.process(static_cast<const btBroadphaseProxy*>(node->data), tmin);
            }
        }
    }
}

}  // namespace pounce::phys
