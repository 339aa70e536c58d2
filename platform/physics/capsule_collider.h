#pragma once
// A capsule collider along the object's y axis; `height` includes both caps.
#include "physics/collider.h"

namespace pounce {

class CapsuleCollider : public Collider {
  public:
    float radius = 0.5f;
    float height = 2.0f;

    phys::Shape shape(glm::vec3 scale) const override;
    static void describe(TypeBuilder<CapsuleCollider>& b);

  protected:
    glm::vec3 dimensions() const override { return {radius, height, 0.0f}; }
};

}  // namespace pounce
