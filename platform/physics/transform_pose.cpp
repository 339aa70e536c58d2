/*
 * Follows parent links to turn a transform's local values into the poses and scale physics works
 * with.
 */
#include "physics/transform_pose.h"

namespace pounce {

phys::Pose worldPose(const Transform& t) {
    return {t.position(), t.rotation()};
}

phys::Pose poseRelativeTo(const Transform& t, const Transform& ancestor) {
    phys::Pose p;
    for (const Transform* cur = &t; cur && cur != &ancestor; cur = cur->parent()) {
        // Scale, then rotation, then offset: with no rotation, x 1 under a parent scaled by 2 and
        // placed at x 3 becomes 5.
        p.position = cur->localRotation() * (cur->localScale() * p.position) + cur->localPosition();
        p.rotation = cur->localRotation() * p.rotation;
    }
    // The ancestor's scale stretches the offsets of everything under it.
    p.position *= lossyScale(ancestor);
    return p;
}

glm::vec3 lossyScale(const Transform& t) {
    glm::vec3 s(1.0f);
    for (const Transform* cur = &t; cur; cur = cur->parent())
        s *= cur->localScale();
    return s;
}

}  // namespace pounce
