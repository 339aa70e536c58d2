#pragma once
// How the shooter kit hurts things. A gun's ray, a blast or a blade hands one DamageHit to the
// first DamageReceiver it finds on the object it hit (or on a parent of it: a limb hands the
// hit to its character). Characters, the player and breakable props implement the interface.
#include <glm/vec3.hpp>

namespace pounce {

class GameObject;
class Rigidbody;

struct DamageHit {
    float amount = 0.0f;
    glm::vec3 direction{0.0f};         // the way the hit travelled; zero when it has none
    glm::vec3 attackerPosition{0.0f};  // where it came from
    GameObject* attacker = nullptr;    // the weapon, the rocket or whoever struck; may be null
    bool byPlayer = false;
    bool explosion = false;
    bool melee = false;
    Rigidbody* body = nullptr;  // the rigid body that was struck, if any
    float force = 0.0f;         // push along `direction`, for bodies that take it
};

class DamageReceiver {
  public:
    virtual ~DamageReceiver() = default;
    virtual void TakeDamage(const DamageHit& hit) = 0;
    // False once the receiver can take no more (a dead character): shots pass it by.
    virtual bool takesDamage() const { return true; }
};

// The receiver on the object or, failing that, on its nearest parent that has one; null when
// there is none. Removed components do not count.
DamageReceiver* damageReceiverOf(GameObject& object);

}  // namespace pounce
