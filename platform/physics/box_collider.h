#pragma once
// A box collider: `size` is the full size along the object's axes.
#include "physics/collider.h"

namespace pounce {

class BoxCollider : public Collider {
  public:
    glm::vec3 size() const { return size_; }
    void setSize(glm::vec3 s) { setShapeField(size_, s); }

    phys::Shape shape(glm::vec3 scale) const override;
    static void describe(TypeBuilder<BoxCollider>& b);

  protected:
    glm::vec3 dimensions() const override { return size_; }

  private:
    glm::vec3 size_{1.0f};
};

}  // namespace pounce
