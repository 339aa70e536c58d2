#pragma once
// The ground: an endless flat floor whose top is at the object's height (plus center.y), solid
// all the way down, whatever the object's rotation. `size` (x and z) is the walkable area around
// the object that the navigation mesh covers; physics ignores it.
#include "physics/collider.h"

namespace pounce {

class GroundCollider : public Collider {
  public:
    glm::vec3 size{100.0f, 0.0f, 100.0f};

    phys::Shape shape(glm::vec3 scale) const override;
    bool upright() const override { return true; }
    static void describe(TypeBuilder<GroundCollider>& b);

  protected:
    // Nothing of its kind sizes the shape: the floor is endless.
    glm::vec3 dimensions() const override { return glm::vec3(0.0f); }
};

}  // namespace pounce
