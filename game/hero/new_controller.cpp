#include "game/hero/new_controller.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/angles.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "kits/virtual_input/virtual_input.h"
#include "physics/rigidbody.h"

namespace pounce::game {

void NewController::awake() {
    body = getComponent<Rigidbody>();
}

void NewController::fixedUpdate() {
    Move();
    if (direction != glm::vec3(0.0f)) HandleRotation();
}

void NewController::Move() {
    launched_ = false;
    const glm::vec3 stick(VirtualInput::GetAxisRaw("Horizontal"), 0.0f,
                          VirtualInput::GetAxisRaw("Vertical"));
    const float length = glm::length(stick);
    direction = length > 0.0f ? stick / length : glm::vec3(0.0f);
    speed = VirtualInput::GetButton("Fire1") ? kRunSpeed : kWalkSpeed;
    if (!noBody_.check(body, *this, "Rigidbody")) return;
    Camera* camera = Camera::main();
    if (!noCamera_.check(camera, *this, "main camera")) return;
    // The velocity is replaced on every step; the jump's impulse comes after it, or the
    // replacement would wipe the jump out.
    body->setVelocity(camera->transform().transformDirection(direction) * speed *
                      Time::fixedDeltaTime());
    if (canJump && VirtualInput::GetButton("Jump") && grounded) {
        body->AddForce(glm::vec3(0.0f, kJumpImpulse, 0.0f), ForceMode::Impulse);
        grounded = false;
        launched_ = true;
    }
}

void NewController::HandleRotation() {
    Camera* camera = Camera::main();
    if (!body || !camera) return;
    constexpr float kDegreesPerRadian = 57.29578f;
    const float yaw = std::atan2(direction.x, direction.z) * kDegreesPerRadian +
                      Angles::Yaw(camera->transform().rotation());
    body->setRotation(Angles::Slerp(transform().rotation(), Angles::YawRotation(yaw), 0.5f));
}

void NewController::onCollisionEnter(const Collision& collision) {
    touch(collision);
}

void NewController::onCollisionStay(const Collision& collision) {
    touch(collision);
}

void NewController::touch(const Collision& collision) {
    // The contacts of the step that launched a jump are the ground being left, found before the
    // step moved the body: they are no new contact, or every jump would fire twice.
    if (launched_) return;
    if (collision.gameObject && collision.gameObject->compareTag("Untagged")) grounded = true;
}

void NewController::describe(TypeBuilder<NewController>& t) {
    t.field("grounded", &NewController::grounded)
        .field("canJump", &NewController::canJump)
        .field("speed", &NewController::speed)
        .field("body", &NewController::body)
        .field("direction", &NewController::direction);
}

}  // namespace pounce::game
