#pragma once
// Keeps its object at a fixed distance from a target, in the world direction it had from the
// target on the first frame: the object moves with the target but does not swing round when
// the target turns.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/describe.h"
#include "engine/ref.h"
#include "game/hero/missing_once.h"

namespace pounce::game {

class ConstantDistance : public Component {
  public:
    Ref<Transform> Target;
    float Distance = 10.0f;
    glm::vec3 initialDirection{0.0f};  // unit direction from Target on the first frame (world)
    glm::vec3 worldPosition{0.0f};
    glm::vec3 localDirection{0.0f};                  // initialDirection in Target's local frame
    glm::vec3 localPosition{0.0f};                   // localDirection x Distance
    glm::quat lastRotation{0.0f, 0.0f, 0.0f, 0.0f};  // Target's rotation at the last frame's end

    void start() override;
    void update() override;
    void CalculateLocals();
    void CalculateWorldPosition();
    static void describe(TypeBuilder<ConstantDistance>& t);

  private:
    MissingOnce missing_;
};

}  // namespace pounce::game
