#pragma once
// The ray of a shot or of the player's use-ray: what it meets first, past the shooter's own
// colliders and past receivers that take no more damage (a corpse does not stop a bullet).
#include <vector>

#include <glm/vec3.hpp>

#include "physics/collision.h"

namespace pounce {

class Collider;
class DamageReceiver;
class GameObject;

struct ShotRay {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // need not be unit length
    float range = 100.0f;
    int layerMask = ~0;
    GameObject* shooter = nullptr;  // its whole hierarchy is looked through; may be null
};

struct ShotHit {
    RaycastHit hit;
    DamageReceiver* receiver = nullptr;  // null: the ray met something that takes no damage
};

// False when the ray meets nothing within its range.
bool castShot(const ShotRay& ray, ShotHit& out);

// Whether castShot and shotCandidates look at the world at all for this ray: a ray with no
// direction or no reach meets nothing, and they return at once. When they look, they first
// bring the physics world up to date, as every query outside a batch does.
bool shotLooks(const ShotRay& ray);

// What castShot's ray may meet first, for a check of the line of fire, told from the shapes
// along it without a full cast: castShot stops at one of `mayBeFirst` (with that receiver), or
// meets nothing only if `maybeNothing`. False when only castShot can tell (a shape it would
// look past may come first, or one the shapes cannot place). Several may come first where
// shapes lie close together, as an enemy's capsule and its hit box do.
struct ShotTarget {
    Collider* collider = nullptr;
    DamageReceiver* receiver = nullptr;
};
bool shotCandidates(const ShotRay& ray, std::vector<ShotTarget>& mayBeFirst, bool& maybeNothing);

}  // namespace pounce
