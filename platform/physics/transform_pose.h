#pragma once
// Reading transforms the way physics needs them: world poses without scale, poses relative to
// an ancestor, and the accumulated scale that sizes collision shapes.
#include "engine/transform.h"
#include "physics/core/types.h"

namespace pounce {

phys::Pose worldPose(const Transform& t);
// The pose of `t` in the unscaled frame of `ancestor` (an ancestor of t, or t itself). Built
// from local values only, so it does not change when the ancestor alone moves.
phys::Pose poseRelativeTo(const Transform& t, const Transform& ancestor);
// The product of the local scales up the hierarchy (rotation between them ignored).
glm::vec3 lossyScale(const Transform& t);

}  // namespace pounce
