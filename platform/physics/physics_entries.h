#pragma once
// The physics system's records of the colliders and rigid bodies it has put in the world
// (private to the physics layer). Serials grow with every registration; ordering by them keeps
// everything independent of where objects happen to live in memory.
#include <cstdint>
#include <vector>

#include "engine/transform.h"
#include "physics/collider.h"
#include "physics/core/types.h"
#include "physics/rigidbody.h"

namespace pounce {
class PhysicsSystem;
}  // namespace pounce

namespace pounce::physics_detail {

inline constexpr std::uint64_t kNeverSynced = ~std::uint64_t{0};

struct BodyEntry;

struct ColliderEntry {
    Collider* collider = nullptr;
    std::uint64_t serial = 0;
    BodyEntry* owner = nullptr;       // the rigid body it is part of, or null
    phys::BodyId own = phys::NoBody;  // its own body when it is not part of one
    int shapeIndex = 0;               // its shape within the body
    phys::Shape shape;                // as last given to the world
    Collider::ShapeFields fields;     // what `shape` was made from
    phys::Pose relative;              // pose in the owner's frame (parts of a rigid body)
    glm::vec3 scale{1.0f};
    int layer = 0;
    std::uint64_t version = kNeverSynced;  // transform version last mirrored
    bool leftOut = false;                  // past the world's bound: never in the world
    bool queued = false;                   // on the system's list of colliders to sync
};

using BodySettings = Rigidbody::Settings;

struct BodyEntry {
    Rigidbody* rigidbody = nullptr;
    std::uint64_t serial = 0;
    phys::BodyId id = phys::NoBody;
    std::vector<ColliderEntry*> colliders;  // its parts, in serial order
    BodySettings settings;
    int layer = 0;
    std::uint64_t version = kNeverSynced;
    bool shapesDirty = false;
    bool queued = false;  // on the system's list of bodies to sync
};

// The colliders and rigid bodies in the world on one object. Its transform tells it of every
// move (its own or an ancestor's) and of a new layer, and it puts them on the system's lists
// to sync.
struct ObjectWatch final : TransformWatcher {
    PhysicsSystem* system = nullptr;
    Transform* transform = nullptr;
    std::vector<ColliderEntry*> colliders;
    std::vector<BodyEntry*> bodies;
    void transformChanged(Transform& t) override;
};

}  // namespace pounce::physics_detail
