/*
 * Translates the engine's shape descriptions into Bullet collision shapes and their placement
 * relative to the body. Sizes are held to a small minimum, so a zero-sized collider still yields a
 * usable shape.
 */
#include "physics/core/bullet_shapes.h"

#include <algorithm>

namespace pounce::phys {

namespace {
constexpr float kMinSize = 1e-3f;
constexpr float kBoxMargin = 0.04f;
}  // namespace

std::unique_ptr<btCollisionShape> makeBulletShape(const Shape& shape) {
    switch (shape.kind) {
        case ShapeKind::Box: {
            const glm::vec3 h = glm::max(glm::abs(shape.halfExtents), glm::vec3(kMinSize));
            // Half extents (1, 1, 0.05) get a margin of 0.01; from 0.2 upwards on the thinnest
            // axis the full 0.04 applies.
            auto box = std::make_unique<btBoxShape>(toBt(h));
            // Bullet keeps the margin inside the box; a thin box needs a thinner one.
            box->setMargin(std::min(kBoxMargin, 0.2f * std::min({h.x, h.y, h.z})));
            return box;
        }
        case ShapeKind::Sphere:
            return std::make_unique<btSphereShape>(std::max(shape.radius, kMinSize));
        case ShapeKind::Capsule: {
            const float r = std::max(shape.radius, kMinSize);
            // Bullet's capsule height leaves out the caps: height 2 with radius 0.5 gives a
            // cylinder of 1. At height 1 or less nothing remains between the caps, and a sphere is
            // used.
            const float cylinder = std::max(shape.height - 2.0f * r, 0.0f);
            if (cylinder <= 0.0f) return std::make_unique<btSphereShape>(r);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
        case ShapeKind::Plane:
            // The plane passes through its own origin facing up; its height comes from
            // shapeLocalTransform().
            return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
    }
    return nullptr;
}

btTransform shapeLocalTransform(const Shape& shape) {
    // A plane ignores shape.rotation, so the ground stays level.
    if (shape.kind == ShapeKind::Plane)
        return btTransform(btQuaternion::getIdentity(), toBt(shape.offset));
    return btTransform(toBt(glm::normalize(shape.rotation)), toBt(shape.offset));
}

float smallestExtent(const Shape& shape) {
    switch (shape.kind) {
        case ShapeKind::Box: {
            const glm::vec3 h = glm::abs(shape.halfExtents);
            return std::max(std::min({h.x, h.y, h.z}), kMinSize);
        }
        case ShapeKind::Sphere:
        case ShapeKind::Capsule:
            return std::max(shape.radius, kMinSize);
        case ShapeKind::Plane:
            return 1.0f;
    }
    return kMinSize;
}

}  // namespace pounce::phys
