#pragma once
// A capsule collider along the object's y axis; `height` includes both caps.
#include "physics/collider.h"

namespace pounce {

class CapsuleCollider : public Collider {
  public:
    float radius() const { return radius_; }
    void setRadius(float r) { setShapeField(radius_, r); }
    float height() const { return height_; }
    void setHeight(float h) { setShapeField(height_, h); }

    phys::Shape shape(glm::vec3 scale) const override;
    static void describe(TypeBuilder<CapsuleCollider>& b);

  protected:
    glm::vec3 dimensions() const override { return {radius_, height_, 0.0f}; }

  private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
};

}  // namespace pounce
