#include "engine/transform.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/game_object.h"

namespace pounce {

const Lifetime& Transform::lifetime() const {
    return owner_.lifetime();
}

// Every setter ends here. One counter moves every version beneath (see version()); the watchers
// beneath are told in scene order, branches without one passed over.
void Transform::touch() {
    ++version_;
    tellWatcher();
    if (watchedBelow()) tellWatchersBelow();
}

// Kept out of line: folded into touch, its loop would make every change pay for saving the
// registers a walk over children needs.
[[gnu::noinline]] void Transform::tellWatchersBelow() {
    for (auto& child : owner_.children()) {
        Transform& t = child->transform();
        if (t.watchedBelow_ == 0) continue;
        t.tellWatcher();
        if (t.watchedBelow()) t.tellWatchersBelow();
    }
}

void Transform::setWatcher(TransformWatcher* w) {
    const bool had = watcher_ != nullptr;
    watcher_ = w;
    if (had == (w != nullptr)) return;
    for (Transform* t = this; t; t = t->parent_)
        t->watchedBelow_ = had ? t->watchedBelow_ - 1 : t->watchedBelow_ + 1;
}

void Transform::setParent(Transform* p) {
    if (p == parent_) return;
    const std::uint64_t before = version();
    for (Transform* a = parent_; a && watchedBelow_; a = a->parent_)
        a->watchedBelow_ -= watchedBelow_;
    parent_ = p;
    for (Transform* a = parent_; a && watchedBelow_; a = a->parent_)
        a->watchedBelow_ += watchedBelow_;
    // Counted modulo 2^64 like every version: the sum along the new chain is before + 1.
    version_ = before + 1 - (parent_ ? parent_->version() : 0);
}

void Transform::setLocalPosition(glm::vec3 p) {
    localPosition_ = p;
    touch();
}
void Transform::setLocalRotation(glm::quat q) {
    // Renormalizing stops rounding errors from building up over repeated rotate() calls.
    localRotation_ = glm::normalize(q);
    touch();
}
void Transform::setLocalScale(glm::vec3 s) {
    localScale_ = s;
    touch();
}

glm::vec3 Transform::positionUnderParent() const {
    return parent_->transformPoint(localPosition_);
}

glm::quat Transform::rotationUnderParent() const {
    return parent_->rotation() * localRotation_;
}

void Transform::setPosition(glm::vec3 world) {
    const Transform* p = parent();
    setLocalPosition(p ? p->inverseTransformPoint(world) : world);
}

void Transform::setRotation(glm::quat world) {
    const Transform* p = parent();
    // World rotation is parent * local, so the parent's inverse goes on the left to recover the
    // local part.
    setLocalRotation(p ? glm::inverse(p->rotation()) * world : world);
}

glm::vec3 Transform::eulerAngles() const {
    return eulerFromQuat(rotation());
}
void Transform::setEulerAngles(glm::vec3 degrees) {
    setRotation(quatFromEuler(degrees));
}

void Transform::rotate(glm::vec3 eulerDegrees, Space space) {
    const glm::quat delta = quatFromEuler(eulerDegrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; on the left, as below, about
        // the world's.
        setLocalRotation(localRotation_ * delta);
    } else {
        setRotation(delta * rotation());
    }
}

void Transform::rotate(glm::vec3 axis, float degrees, Space space) {
    const glm::quat delta = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    if (space == Space::Self) {
        setLocalRotation(localRotation_ * delta);
    } else {
        setRotation(delta * rotation());
    }
}

void Transform::translate(glm::vec3 delta, Space space) {
    // A Self offset is rotated but not scaled, so its length is in world units.
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::lookAt(glm::vec3 worldTarget, glm::vec3 worldUp) {
    const glm::vec3 dir = worldTarget - position();
    // A target at the object's own position gives no direction to normalize; the rotation stays as
    // it is.
    if (glm::length(dir) < 1e-6f) return;
    // quatLookAtLH looks along +z, the engine's forward.
    setRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

glm::vec3 Transform::inverseTransformDirection(glm::vec3 worldDir) const {
    return glm::inverse(rotation()) * worldDir;
}

glm::vec3 Transform::transformPoint(glm::vec3 localPoint) const {
    // Scale, then rotate, then move: with scale 2, no rotation and position (1, 0, 0), the point
    // (1, 0, 0) becomes (3, 0, 0) in the parent's space.
    const glm::vec3 own = localRotation_ * (localScale_ * localPoint) + localPosition_;
    const Transform* p = parent();
    return p ? p->transformPoint(own) : own;
}

glm::vec3 Transform::inverseTransformPoint(glm::vec3 worldPoint) const {
    const Transform* p = parent();
    // Undoes transformPoint from the outermost ancestor inwards, then move, rotation and scale in
    // reverse. Needs nonzero scale components at each level.
    const glm::vec3 inParent = p ? p->inverseTransformPoint(worldPoint) : worldPoint;
    return (glm::inverse(localRotation_) * (inParent - localPosition_)) / localScale_;
}

namespace {
// A turn about one axis. Most turns the game asks for are about one axis only, the other angles
// exactly +0: the turn by +0 is written down (cos 0 = 1 and sin 0 = +0 exactly, as the library
// computes them) instead of worked out, the same bits either way. -0 is worked out, its signs
// being its own.
glm::quat turnAbout(float radians, glm::vec3 axis) {
    if (std::bit_cast<std::uint32_t>(radians) == 0u) return glm::quat(1.0f, axis * 0.0f);
    return glm::angleAxis(radians, axis);
}
}  // namespace

glm::quat quatFromEuler(glm::vec3 d) {
    const glm::vec3 r = glm::radians(d);
    const glm::quat qx = turnAbout(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = turnAbout(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = turnAbout(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 eulerFromQuat(glm::quat q) {
    // Inverse of quatFromEuler (y * x * z order).
    const glm::mat3 m = glm::mat3_cast(q);
    // glm indexes column first; this element of y * x * z is -sin(x).
    const float sx = -m[2][1];
    float x, y, z;
    if (std::abs(sx) < 0.9999f) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near 90 degrees up or down, y and z turn about the same axis and can't be told apart. z
        // is set to 0 and y takes the whole turn: (90, 30, 10) reads back as (90, 20, 0).
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        // Brings angles into 0 up to but excluding 360: -90 becomes 270. A tiny negative angle can
        // round to exactly 360 here, which the next line turns into 0.
        if (deg[i] < 0.0f) deg[i] += 360.0f;
        if (deg[i] >= 360.0f) deg[i] -= 360.0f;
    }
    return deg;
}

}  // namespace pounce
