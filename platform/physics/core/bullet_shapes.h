#pragma once
// Conversions between the core's value types and Bullet's (private to the physics layer).
#include <memory>

#include <btBulletDynamicsCommon.h>

#include "physics/core/types.h"

namespace pounce::phys {

inline btVector3 toBt(glm::vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
inline glm::vec3 toGlm(const btVector3& v) {
    return glm::vec3(static_cast<float>(v.x()), static_cast<float>(v.y()),
                     static_cast<float>(v.z()));
}
// A zero quaternion (a value-initialised glm::quat) reads as no rotation rather than as NaN.
inline btQuaternion toBt(glm::quat q) {
    const float n = glm::dot(q, q);
    if (!(n > 1e-12f)) return btQuaternion::getIdentity();
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline glm::quat toGlm(const btQuaternion& q) {
    return glm::quat(static_cast<float>(q.w()), static_cast<float>(q.x()),
                     static_cast<float>(q.y()), static_cast<float>(q.z()));
}
inline btTransform toBt(const Pose& p) {
    return btTransform(toBt(p.rotation), toBt(p.position));
}
inline Pose toPose(const btTransform& t) {
    return {toGlm(t.getOrigin()), toGlm(t.getRotation())};
}

// The Bullet shape for a box, sphere, capsule or plane (the plane is y = 0, solid below).
std::unique_ptr<btCollisionShape> makeBulletShape(const Shape& shape);
// The shape's pose inside its body.
btTransform shapeLocalTransform(const Shape& shape);
// Half the smallest extent of the shape, for continuous collision thresholds.
float smallestExtent(const Shape& shape);

}  // namespace pounce::phys
