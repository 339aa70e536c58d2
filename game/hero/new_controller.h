#pragma once
// The physics walker: on every physics step the stick gives a direction in the main camera's
// frame, "Fire1" runs instead of walking, "Jump" gives an upward impulse once per ground contact,
// and the body turns halfway toward where it is going. Ground is any untagged body it touches.
#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/describe.h"
#include "engine/ref.h"
#include "game/hero/missing_once.h"
#include "physics/collision_listener.h"

namespace pounce {
class Rigidbody;
}

namespace pounce::game {

class NewController : public Component, public CollisionListener {
  public:
    static constexpr float kWalkSpeed = 400.0f;
    static constexpr float kRunSpeed = 700.0f;
    static constexpr float kJumpImpulse = 100.0f;

    bool grounded = false;  // set by touching untagged ground, cleared only by a jump
    bool canJump = true;
    float speed = 0.0f;  // rewritten every step; x the step's duration gives units per second
    Ref<Rigidbody> body;
    glm::vec3 direction{0.0f};  // unit stick direction (x "Horizontal", z "Vertical"), or zero

    void awake() override;
    void fixedUpdate() override;
    void onCollisionEnter(const Collision& collision) override;
    void onCollisionStay(const Collision& collision) override;

    void Move();
    void HandleRotation();
    static void describe(TypeBuilder<NewController>& t);

  private:
    void touch(const Collision& collision);
    bool launched_ = false;  // this step jumped
    MissingOnce noBody_, noCamera_;
};

}  // namespace pounce::game
