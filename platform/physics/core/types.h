#pragma once
// Plain value types of the physics core: it knows bodies by id and shapes by value, never engine
// objects, so it can be driven and tested on its own.
#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace pounce::phys {

// Ids grow with every body created and are never reused, so they double as a stable order.
using BodyId = std::uint32_t;
inline constexpr BodyId NoBody = 0;

enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule, Plane };

struct Shape {
    ShapeKind kind = ShapeKind::Box;
    glm::vec3 halfExtents{0.5f};  // box
    float radius = 0.5f;          // sphere, capsule
    float height = 2.0f;          // capsule: total height along local y, caps included
    bool trigger = false;         // reports overlaps, takes no part in the dynamics
    glm::vec3 offset{0.0f};       // pose inside the body (a plane ignores the rotation: up is up)
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

    bool operator==(const Shape&) const = default;
};

enum class Motion : std::uint8_t { Static, Kinematic, Dynamic };

struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct QueryFilter {
    std::uint32_t layerMask = ~0u;
    bool includeTriggers = false;
    BodyId ignore = NoBody;
    const std::vector<BodyId>* ignoreAlso = nullptr;  // more bodies to look through
};

// A shape of a body: what contacts and queries resolve to.
struct ShapeRef {
    BodyId body = NoBody;
    int shape = -1;
    bool operator==(const ShapeRef&) const = default;
    auto operator<=>(const ShapeRef&) const = default;
};

struct RayHit {
    ShapeRef ref;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

// Where along a ray it may meet a shape, told from the shape's geometry: somewhere in
// [near, far] when `sure`, else at `near` or later, or not at all. A shape not `placed` is one
// whose part the ray meets cannot be named. One the ray starts well inside of (`encloses`) it
// does not meet at all; it leaves it no later than `far`.
struct RayMeeting {
    float near = 0.0f;
    float far = 0.0f;
    bool sure = true;
    bool placed = true;
    bool encloses = false;
    ShapeRef ref;
};

struct SweepHit {
    ShapeRef ref;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // world, pointing from the surface hit toward the swept shape
    float distance = 0.0f;   // along the sweep direction
};

// A pair of shapes in touch after a step; a < b by (body, shape).
struct Contact {
    ShapeRef a;
    ShapeRef b;
    glm::vec3 point{0.0f};   // on b
    glm::vec3 normal{0.0f};  // from b toward a
    float separation = 0.0f;
    bool trigger = false;  // one side is a trigger: an overlap, not a collision
    bool awake = false;    // one side is awake (sleeping pairs keep touching quietly)
};

// How far a shape placed in the world sinks into another, and which way is out.
struct Penetration {
    ShapeRef ref;
    glm::vec3 normal{0.0f};  // out of the other shape
    float depth = 0.0f;
};

}  // namespace pounce::phys
