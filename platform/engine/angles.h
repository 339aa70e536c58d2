#pragma once
// Angles in degrees and rotation blends, as the game's cameras and controllers use them.
#include <glm/gtc/quaternion.hpp>

namespace pounce {

struct Angles {
    // The signed shortest turn from `current` to `target`, in (-180, 180].
    static float DeltaAngle(float current, float target);
    // The rotation about the world's vertical axis, in [0, 360): the heading an object faces.
    static float Yaw(glm::quat rotation);
    // Pitch 0, this yaw, roll 0.
    static glm::quat YawRotation(float yawDegrees);
    // Blends along the shorter way round; t is clamped to [0, 1]. Lerp blends the components
    // and normalises them, Slerp moves at an even angular speed. A zero `to` leaves `from` as
    // it is, the way a rotation field nobody set blends.
    static glm::quat Lerp(glm::quat from, glm::quat to, float t);
    static glm::quat Slerp(glm::quat from, glm::quat to, float t);
};

}  // namespace pounce
