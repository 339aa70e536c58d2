/*
 * Carries MoveVector through one frame: from stick axes to a direction in the world, then to a
 * velocity, then to a step of the character mover. RotateTowardsMoveDirection does the first part
 * and ProcessMotion the rest, so they must run in that order. The vertical speed travels apart in
 * VerticalVelocity, because turning, sliding and scaling all work on the whole vector. The mover
 * itself is borrowed from the controller's static reference.
 */
#include "game/hero/tp_motor.h"

#include <glm/geometric.hpp>

#include "engine/angles.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "game/hero/tp_controller.h"
#include "kits/virtual_input/virtual_input.h"
#include "physics/character_controller.h"
#include "physics/physics.h"

namespace pounce::game {

namespace {

struct Heading {
    float angle;       // degrees from the camera's heading
    glm::vec3 motion;  // the new move vector
};

// One of eight headings from the signs of the stick's move vector; V and H are the axis
// values read again. Diagonals are scaled by V alone.
Heading headingFor(glm::vec3 move, float v, float h, glm::vec3 forward, glm::vec3 right) {
    if (move.z > 0.0f) {
        if (move.x > 0.0f) return {45.0f, (forward + right) * v};
        if (move.x < 0.0f) return {315.0f, (forward - right) * v};
        return {0.0f, forward * v};
    }
    // The axis is negative here, so it is negated to keep the length positive: v = -0.5 gives half
    // of the backward direction, not half of the forward one.
    if (move.z < 0.0f) {
        if (move.x > 0.0f) return {135.0f, (-forward + right) * -v};
        if (move.x < 0.0f) return {225.0f, (-forward - right) * -v};
        return {180.0f, -forward * -v};
    }
    if (move.x > 0.0f) return {90.0f, right * h};
    // Stands for x below zero, which holds only because the caller has ruled out a move with both
    // x and z at zero.
    return {270.0f, -right * -h};
}

bool ownedBy(const Collider* c, const GameObject& hero) {
    for (const GameObject* o = c ? &c->gameObject() : nullptr; o; o = o->parent())
        if (o == &hero) return true;
    return false;
}

}  // namespace

void TP_Motor::awake() {
    Instance = this;
}

void TP_Motor::onDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

bool TP_Motor::grounded() const {
    CharacterController* mover = TP_Controller::characterMover;
    return mover && mover->isGrounded();
}

// Takes the same two steps as the controller's update; calling it as well as that update moves the
// hero twice in a frame.
void TP_Motor::UpdateMotor() {
    RotateTowardsMoveDirection();
    ProcessMotion();
}

void TP_Motor::RotateTowardsMoveDirection() {
    Camera* camera = Camera::main();
    if (!camera) return;
    const Transform& view = camera->transform();
    if (MoveVector.x != 0.0f || MoveVector.z != 0.0f) {
        const Heading heading =
            headingFor(MoveVector, VirtualInput::GetAxis("Vertical"),
                       VirtualInput::GetAxis("Horizontal"), view.forward(), view.right());
        MoveVector = heading.motion;
        // With the camera at a yaw of 90 degrees and the stick held right, the facing becomes 180.
        // A centred stick leaves the last target in place.
        Rotation = Angles::YawRotation(Angles::Yaw(view.rotation()) + heading.angle);
    }
    // Covers a tenth of the way per call, so the body turns gradually while the motion already
    // follows the new heading.
    transform().setRotation(Angles::Lerp(transform().rotation(), Rotation, 0.1f));
    MoveVector.y = transform().position().y;  // the hero's height, as the motion has it
    if (glm::length(MoveVector) > 1.0f) MoveVector = glm::normalize(MoveVector);
}

void TP_Motor::ProcessMotion() {
    // Comes first because MoveSpeed reads slideDirection: 10 on a slide and 23 otherwise, with the
    // default settings.
    ApplySlide();
    MoveVector *= MoveSpeed();
    // Put back after the scaling, so the speed factor and the slide's downward part never reach
    // the fall speed. After a jump at 6, a frame of 0.02 s leaves 5.8, which the controller saves
    // for the next frame.
    MoveVector.y = VerticalVelocity;
    ApplyGravity();
    CharacterController* mover = TP_Controller::characterMover;
    if (!noMover_.check(mover, *this, "CharacterController")) return;
    mover->Move(MoveVector * Time::deltaTime());
}

void TP_Motor::ApplySlide() {
    if (!grounded()) return;  // in the air the slide keeps its value
    slideDirection = glm::vec3(0.0f);
    // Straight down from a unit above the hero's feet; the hero's own colliders do not count.
    const glm::vec3 from = transform().position() + glm::vec3(0.0f, 1.0f, 0.0f);
    for (const RaycastHit& hit : Physics::RaycastAll(from, glm::vec3(0.0f, -1.0f, 0.0f))) {
        if (ownedBy(hit.collider, gameObject())) continue;
        // At 0.6 ground steeper than about 53 degrees slides: a 60 degree slope has a normal y of
        // 0.5, a 45 degree one about 0.71.
        if (hit.normal.y < SlideThreshold)
            slideDirection = glm::vec3(hit.normal.x, -hit.normal.y, hit.normal.z);
        break;
    }
    // A slide taken from a unit normal has length 1, so at the default limit of 0.4 it replaces
    // the stick's motion; on walkable ground the zero vector is added.
    if (glm::length(slideDirection) < MaxControllableSlideMagnitude)
        MoveVector += slideDirection;
    else
        MoveVector = slideDirection;
}

void TP_Motor::ApplyGravity() {
    // Tested before subtracting, so the speed can pass the limit by one step: -19.9 becomes -20.1
    // after 0.02 s and then stays.
    if (MoveVector.y > -TerminalVelocity) MoveVector.y -= Gravity * Time::deltaTime();
    // Keeps fall speed from piling up while the hero stands, so stepping off a ledge starts the
    // fall gently.
    if (grounded() && MoveVector.y < -1.0f) MoveVector.y = -1.0f;
}

void TP_Motor::Jump() {
    if (grounded()) VerticalVelocity = JumpSpeed;
}

float TP_Motor::MoveSpeed() const {
    return glm::length(slideDirection) > 0.0f ? SlideSpeed : kRunSpeed;
}

void TP_Motor::SnapAlignWithCamera() {
    Camera* camera = Camera::main();
    if (!camera || (MoveVector.x == 0.0f && MoveVector.z == 0.0f)) return;
    const glm::vec3 own = transform().eulerAngles();
    transform().setEulerAngles(
        glm::vec3(own.x, Angles::Yaw(camera->transform().rotation()), own.z));
    // Reads MoveVector as local to the hero, so this must be called while it still holds stick
    // axes.
    MoveVector = transform().transformDirection(MoveVector);
    if (glm::length(MoveVector) > 1.0f) MoveVector = glm::normalize(MoveVector);
}

void TP_Motor::describe(TypeBuilder<TP_Motor>& t) {
    t.staticField("Instance", &TP_Motor::Instance)
        .field("SlideSpeed", &TP_Motor::SlideSpeed)
        .field("Gravity", &TP_Motor::Gravity)
        .field("TerminalVelocity", &TP_Motor::TerminalVelocity)
        .field("JumpSpeed", &TP_Motor::JumpSpeed)
        .field("SlideThreshold", &TP_Motor::SlideThreshold)
        .field("MaxControllableSlideMagnitude", &TP_Motor::MaxControllableSlideMagnitude)
        .field("Rotation", &TP_Motor::Rotation)
        .field("slideDirection", &TP_Motor::slideDirection)
        .field("VerticalVelocity", &TP_Motor::VerticalVelocity)
        .field("MoveVector", &TP_Motor::MoveVector)
        .property("MoveSpeed", &TP_Motor::MoveSpeed)
        .handler("Jump", &TP_Motor::Jump)
        .handler("UpdateMotor", &TP_Motor::UpdateMotor)
        .handler("SnapAlignWithCamera", &TP_Motor::SnapAlignWithCamera);
}

}  // namespace pounce::game
