#pragma once
// A sphere collider; a stretched object stretches it by its largest scale.
#include "physics/collider.h"

namespace pounce {

class SphereCollider : public Collider {
  public:
    float radius() const { return radius_; }
    void setRadius(float r) { setShapeField(radius_, r); }

    phys::Shape shape(glm::vec3 scale) const override;
    static void describe(TypeBuilder<SphereCollider>& b);

  protected:
    glm::vec3 dimensions() const override { return {radius_, 0.0f, 0.0f}; }

  private:
    float radius_ = 0.5f;
};

}  // namespace pounce
