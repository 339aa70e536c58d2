#pragma once
// The character mover: a capsule that collides and slides, climbs small steps and walks up
// only slopes within its limit. It counts as grounded (Below) when its move touched anything
// under it, steep or not; on a steep face the rest of the move slides it down. A sequence of
// sweeps, so the same moves from the same place always end in the same place.
#include <vector>

#include "physics/core/physics_world.h"

namespace pounce::phys {

struct MoverShape {
    float radius = 0.5f;
    float height = 2.0f;       // caps included
    glm::vec3 center{0.0f};    // capsule centre relative to the character's position
    float slopeLimit = 45.0f;  // degrees
    float stepOffset = 0.3f;
    float skinWidth = 0.01f;  // gap kept between the capsule and what it touches
    std::uint32_t layerMask = ~0u;
    std::vector<BodyId> ignore;  // bodies the capsule passes through (its own parts)
};

namespace moverflag {
inline constexpr unsigned Sides = 1;
inline constexpr unsigned Above = 2;
inline constexpr unsigned Below = 4;
}  // namespace moverflag

struct MoverHit {
    ShapeRef ref;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec3 moveDirection{0.0f};
    float moveLength = 0.0f;
};

struct MoveResult {
    glm::vec3 position{0.0f};
    unsigned flags = 0;
    std::vector<MoverHit> hits;
};

// Moves a character standing at `position` by `displacement`. `self` (the character's own body,
// if any) is ignored by the sweeps.
MoveResult moveCharacter(const PhysicsWorld& world, BodyId self, const MoverShape& shape,
                         glm::vec3 position, glm::vec3 displacement);

}  // namespace pounce::phys
