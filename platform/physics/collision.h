#pragma once
// What contact callbacks and queries hand to the game.
#include <glm/vec3.hpp>

namespace pounce {

class Collider;
class CharacterController;
class GameObject;
class Rigidbody;
class Transform;

// A contact between two colliders, seen from one side. "Other" is the side that is not the
// receiver's.
struct Collision {
    GameObject* gameObject = nullptr;  // the other's rigid body object, else its collider's
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // the other's rigid body; null for a static collider
    Transform* transform = nullptr;    // gameObject's transform
    Collider* thisCollider = nullptr;  // the receiver's collider in this contact
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // pointing away from the other collider, toward the receiver
    // Receiver's velocity minus the other's, taken before the step that made the contact.
    glm::vec3 relativeVelocity{0.0f};
};

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's rigid body, if it has one
    Transform* transform = nullptr;  // the collider's object's transform
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    GameObject* gameObject() const;
};

struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* gameObject = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec3 moveDirection{0.0f};
    float moveLength = 0.0f;
};

}  // namespace pounce
