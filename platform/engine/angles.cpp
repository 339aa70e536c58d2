/*
 * Stateless helpers for headings in degrees and for quaternion blends. Both blends clamp t and
 * flip the target onto the start's hemisphere before weighting, and Slerp hands nearly equal
 * rotations to Lerp.
 */
#include "engine/angles.h"

#include <algorithm>
#include <cmath>

#include "engine/transform.h"

namespace pounce {

float Angles::DeltaAngle(float current, float target) {
    // fmod keeps the sign of its dividend, so d lies within (-360, 360) and one correction is
    // enough: from 350 to 10, -340 becomes 20. Exactly -180 turns into 180.
    float d = std::fmod(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

float Angles::Yaw(glm::quat rotation) {
    return eulerFromQuat(rotation).y;
}

glm::quat Angles::YawRotation(float yawDegrees) {
    return glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0.0f, 1.0f, 0.0f));
}

namespace {
// `to` on the same hemisphere as `from`, so a blend takes the shorter way.
glm::quat near(glm::quat from, glm::quat to) {
    return glm::dot(from, to) < 0.0f ? -to : to;
}
glm::quat normalizedOr(glm::quat q, glm::quat fallback) {
    const float len = glm::length(q);
    return len > 1e-6f ? q / len : fallback;
}
}  // namespace

glm::quat Angles::Lerp(glm::quat from, glm::quat to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const glm::quat b = near(from, to);
    const glm::quat mixed(from.w + (b.w - from.w) * t, from.x + (b.x - from.x) * t,
                          from.y + (b.y - from.y) * t, from.z + (b.z - from.z) * t);
    // With a zero target the mix is just `from` scaled by 1 - t; at t = 1 nothing is left to
    // normalise and the fallback returns `from`.
    return normalizedOr(mixed, from);
}

glm::quat Angles::Slerp(glm::quat from, glm::quat to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // This must come before the normalize below, which would divide by zero.
    if (glm::length(to) < 1e-6f) return normalizedOr(from, glm::quat(1, 0, 0, 0));
    const glm::quat a = normalizedOr(from, glm::quat(1, 0, 0, 0));
    const glm::quat b = near(a, glm::normalize(to));
    const float cosAngle = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
    // Here sin(angle) nears zero, and the weights below divide by it.
    if (cosAngle > 0.9995f) return Lerp(a, b, t);  // nearly the same: the arc is a line
    const float angle = std::acos(cosAngle);
    const float s = std::sin(angle);
    const float wa = std::sin((1.0f - t) * angle) / s;
    const float wb = std::sin(t * angle) / s;
    return glm::normalize(glm::quat(a.w * wa + b.w * wb, a.x * wa + b.x * wb, a.y * wa + b.y * wb,
                                    a.z * wa + b.z * wb));
}

}  // namespace pounce
