#pragma once
// The third-person hero's motion, driven by its controller every frame: it turns the hero
// toward one of eight headings relative to the main camera, slides it down ground too steep to
// stand on, applies gravity down to a terminal speed, and moves the character mover.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/describe.h"
#include "engine/ref.h"
#include "game/hero/missing_once.h"

namespace pounce::game {

class TP_Motor : public Component {
  public:
    static constexpr float kRunSpeed = 23.0f;

    // The motor, for its controller; reads as unset once the motor is removed.
    static inline Ref<TP_Motor> Instance;

    float SlideSpeed = 10.0f;
    float Gravity = 10.0f;
    float TerminalVelocity = 20.0f;
    float JumpSpeed = 6.0f;
    float SlideThreshold = 0.6f;  // ground whose normal has a lower y is too steep to stand on
    float MaxControllableSlideMagnitude = 0.4f;
    glm::quat Rotation{0.0f, 0.0f, 0.0f, 0.0f};  // the facing the hero turns toward
    glm::vec3 slideDirection{0.0f};
    float VerticalVelocity = 0.0f;
    glm::vec3 MoveVector{0.0f};

    void awake() override;
    void onDestroy() override;

    void UpdateMotor();
    void RotateTowardsMoveDirection();
    void ProcessMotion();
    void ApplySlide();
    void ApplyGravity();
    void Jump();
    void SnapAlignWithCamera();
    float MoveSpeed() const;
    static void describe(TypeBuilder<TP_Motor>& t);

  private:
    bool grounded() const;
    MissingOnce noMover_;
};

}  // namespace pounce::game
