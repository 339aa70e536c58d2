#pragma once
// The character mover: a capsule along y that Move() drives through the world. It collides,
// slides along walls, climbs steps up to stepOffset and walks up slopes only up to slopeLimit;
// it is grounded when its last move touched something below it, whatever the slope.
// It is a collider of its own (rays, triggers and bodies meet it) and never part of a rigid
// body; it passes through colliders on its own object and the objects under it.
#include <vector>

#include "physics/collider.h"
#include "physics/core/character_mover.h"

namespace pounce {

enum class CollisionFlags : unsigned { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}
constexpr bool any(CollisionFlags f) {
    return f != CollisionFlags::None;
}

class CharacterController : public Collider {
  public:
    float radius() const { return radius_; }
    void setRadius(float r) { setShapeField(radius_, r); }
    float height() const { return height_; }  // caps included
    void setHeight(float h) { setShapeField(height_, h); }
    float slopeLimit = 45.0f;
    float stepOffset = 0.3f;
    float skinWidth = 0.01f;
    float minMoveDistance = 0.001f;

    // Moves by `motion` (world space, metres) and reports what the capsule touched. A move
    // shorter than minMoveDistance does nothing.
    CollisionFlags Move(glm::vec3 motion);
    // Walks at `speed` (metres per second, y ignored) for this step, falling under gravity.
    // True when grounded afterwards.
    bool SimpleMove(glm::vec3 speed);

    // The last move touched something below the capsule (a steep face included).
    bool isGrounded() const { return any(flags_ & CollisionFlags::Below); }
    CollisionFlags collisionFlags() const { return flags_; }
    // The speed of the last move.
    glm::vec3 velocity() const { return velocity_; }

    phys::Shape shape(glm::vec3 scale) const override;
    bool upright() const override { return true; }
    bool selfMoved() const override { return true; }
    static void describe(TypeBuilder<CharacterController>& b);

  protected:
    glm::vec3 dimensions() const override { return {radius_, height_, 0.0f}; }

  private:
    void reportHits(const std::vector<phys::MoverHit>& hits);

    float radius_ = 0.5f;
    float height_ = 2.0f;
    CollisionFlags flags_ = CollisionFlags::None;
    glm::vec3 velocity_{0.0f};
    float fallSpeed_ = 0.0f;
};

}  // namespace pounce
