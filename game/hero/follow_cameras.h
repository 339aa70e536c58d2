#pragma once
// Cameras without input, placed after every other update of the frame. FollowCamera swings
// behind its target's heading, closing a fraction of the turn each frame along the shorter way
// round, and looks at it; LookAtCamera stays where it is and only turns toward its target.
#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/describe.h"
#include "engine/ref.h"
#include "game/hero/missing_once.h"

namespace pounce::game {

class FollowCamera : public Component {
  public:
    Ref<GameObject> target;
    float damping = 1.0f;    // fraction of the heading difference closed per frame, in [0, 1]
    glm::vec3 offset{0.0f};  // target position minus camera position on the first frame

    void start() override;
    void lateUpdate() override;
    static void describe(TypeBuilder<FollowCamera>& t);

  private:
    MissingOnce missing_;
};

class LookAtCamera : public Component {
  public:
    Ref<GameObject> target;

    void lateUpdate() override;
    static void describe(TypeBuilder<LookAtCamera>& t);

  private:
    MissingOnce missing_;
};

}  // namespace pounce::game
