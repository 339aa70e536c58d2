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
    s.trigger = c.isTrigger;
    s.offset = c.center * scale;
    return s;
}
float largest(glm::vec3 v) {
    return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}
}  // namespace

phys::Shape BoxCollider::shape(glm::vec3 scale) const {
    phys::Shape s = base(phys::ShapeKind::Box, *this, scale);
    s.halfExtents = glm::abs(size * scale) * 0.5f;
    return s;
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& b) {
    describeCollider(b);
    b.field("size", &BoxCollider::size);
}

phys::Shape SphereCollider::shape(glm::vec3 scale) const {
    phys::Shape s = base(phys::ShapeKind::Sphere, *this, scale);
    s.radius = std::abs(radius) * largest(scale);
    return s;
}

void SphereCollider::describe(TypeBuilder<SphereCollider>& b) {
    describeCollider(b);
    b.field("radius", &SphereCollider::radius);
}

phys::Shape CapsuleCollider::shape(glm::vec3 scale) const {
    phys::Shape s = base(phys::ShapeKind::Capsule, *this, scale);
    s.radius = std::abs(radius) * std::max(std::abs(scale.x), std::abs(scale.z));
    s.height = std::abs(height * scale.y);
    return s;
}

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& b) {
    describeCollider(b);
    b.field("radius", &CapsuleCollider::radius);
    b.field("height", &CapsuleCollider::height);
}

phys::Shape GroundCollider::shape(glm::vec3 scale) const {
    phys::Shape s = base(phys::ShapeKind::Plane, *this, scale);
    s.offset = glm::vec3(0.0f, center.y * scale.y, 0.0f);
    return s;
}

void GroundCollider::describe(TypeBuilder<GroundCollider>& b) {
    describeCollider(b);
    b.field("size", &GroundCollider::size);
}

}  // namespace pounce
