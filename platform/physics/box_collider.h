#pragma once
// A box collider: `size` is the full size along the object's axes.
#include "physics/collider.h"

namespace pounce {

class BoxCollider : public Collider {
  public:
    glm::vec3 size{1.0f};

    phys::Shape shape(glm::vec3 scale) const override;
    static void describe(TypeBuilder<BoxCollider>& b);

  protected:
    glm::vec3 dimensions() const override { return size; }
};

}  // namespace pounce
