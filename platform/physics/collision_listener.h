#pragma once
// The physics callbacks. A game component that wants them inherits this next to
// pounce::Component and overrides what it needs:
//
//     class Coin : public pounce::Component, public pounce::CollisionListener {
//         void onTriggerEnter(pounce::Collider& other) override;
//     };
//
// Contact and trigger callbacks come on the main thread after each fixed step, to the enabled
// listeners on the colliders' objects and on their rigid bodies' objects. Enter and exit come
// once per change, stay once per step while the pair touches (not while both sides sleep).
// When a collider leaves the world (removed, deactivated, disabled) its pairs end silently:
// no exit is reported to either side.
#include "physics/collision.h"

namespace pounce {

class CollisionListener {
  public:
    virtual ~CollisionListener() = default;

    virtual void onCollisionEnter(const Collision& collision) { (void)collision; }
    virtual void onCollisionStay(const Collision& collision) { (void)collision; }
    virtual void onCollisionExit(const Collision& collision) { (void)collision; }

    virtual void onTriggerEnter(Collider& other) { (void)other; }
    virtual void onTriggerStay(Collider& other) { (void)other; }
    virtual void onTriggerExit(Collider& other) { (void)other; }

    // During CharacterController::Move, for every surface the capsule runs into.
    virtual void onControllerColliderHit(const ControllerColliderHit& hit) { (void)hit; }
};

}  // namespace pounce
