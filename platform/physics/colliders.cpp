/*
 * Turns collider fields and the object's scale into the core's shapes, and registers those fields
 * for description. Each shape() starts from base(), then fills in the sizes its kind needs, with
 * absolute values so that a mirrored scale gives no negative size.
 */
#include <algorithm>
#include <cmath>

#include "engine/registry.h"
#include "physics/box_collider.h"
#include "physics/capsule_collider.h"
#include "physics/ground_collider.h"
#include "physics/sphere_collider.h"

namespace pounce {

namespace {
phys::Shape base(phys::ShapeKind kind, const Collider& c, glm::vec3 scale) {
    phys::Shape s;
    s.kind = kind;
    s.trigger = c.isTrigger();
    s.offset = c.center() * scale;
    return s;
}
// A sphere stays round under uneven scale by taking the longest axis: radius 0.5 at scale (1, -3,
// 2) becomes 1.5.
float largest(glm::vec3 v) {
    return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}
}  // namespace

phys::Shape BoxCollider::shape(glm::vec3 scale) const {
    phys::Shape s = base(phys::ShapeKind::Box, *this, scale);
    s.halfExtents = glm::abs(size_ * scale) * 0.5f;
    return s;
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& b) {
    describeCollider(b);
    b.property("size", &BoxCollider::size, &BoxCollider::setSize);
}

phys::Shape SphereCollider::shape(glm::vec3 scale) const {
    phys::Shape s = base(phys::ShapeKind::Sphere, *this, scale);
    s.radius = std::abs(radius_) * largest(scale);
    return s;
}

void SphereCollider::describe(TypeBuilder<SphereCollider>& b) {
    describeCollider(b);
    b.property("radius", &SphereCollider::radius, &SphereCollider::setRadius);
}

phys::Shape CapsuleCollider::shape(glm::vec3 scale) const {
    phys::Shape s = base(phys::ShapeKind::Capsule, *this, scale);
    // Only x and z widen the capsule, since its axis is y: radius 0.5 and height 2 at scale (2, 3,
    // 1) give 1 and 6.
    s.radius = std::abs(radius_) * std::max(std::abs(scale.x), std::abs(scale.z));
    s.height = std::abs(height_ * scale.y);
    return s;
}

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& b) {
    describeCollider(b);
    b.property("radius", &CapsuleCollider::radius, &CapsuleCollider::setRadius);
    b.property("height", &CapsuleCollider::height, &CapsuleCollider::setHeight);
}

phys::Shape GroundCollider::shape(glm::vec3 scale) const {
    phys::Shape s = base(phys::ShapeKind::Plane, *this, scale);
    // Replaces the offset from base(), dropping x and z.
    s.offset = glm::vec3(0.0f, center().y * scale.y, 0.0f);
    return s;
}

void GroundCollider::describe(TypeBuilder<GroundCollider>& b) {
    describeCollider(b);
    // Registered without a setter, as shape() does not read it.
    b.field("size", &GroundCollider::size);
}

}  // namespace pounce
