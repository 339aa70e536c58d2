#pragma once
// The base of every collider. A collider on an object with a Rigidbody, or under one, is part
// of that body; any other collider is static, and follows its transform when code moves it.
// The object's layer (0..31) is what queries filter on; a collider that is part of a body
// answers queries on the body object's layer.
#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/describe.h"
#include "physics/core/types.h"

namespace pounce {

class PhysicsSystem;
class Rigidbody;
namespace physics_detail {
struct ColliderEntry;
}

class Collider : public Component {
  public:
    glm::vec3 center{0.0f};
    bool isTrigger = false;

    ~Collider() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // The rigid body this collider is part of, or null.
    Rigidbody* attachedRigidbody() const;
    // In the world right now (enabled, on an active object, with a physics system running).
    bool inWorld() const { return entry_ != nullptr; }

    // The shape in the frame of the collider's object, sized by the object's scale.
    virtual phys::Shape shape(glm::vec3 scale) const = 0;

    // Every field the shape is made from, as they stand: the physics system compares them
    // with what it last gave the world instead of working the shape out again.
    struct ShapeFields {
        glm::vec3 center{0.0f};
        glm::vec3 dimensions{0.0f};
        bool isTrigger = false;
        bool operator==(const ShapeFields&) const = default;
    };
    ShapeFields shapeFields() const { return {center, dimensions(), isTrigger}; }
    // A shape that keeps world up whatever the object's rotation (the ground).
    virtual bool upright() const { return false; }
    // Moved by its own code, never part of a rigid body (the character controller).
    virtual bool selfMoved() const { return false; }

  protected:
    PhysicsSystem* physicsSystem() const { return system_; }
    // The fields of the kind that size its shape (a box's size; a radius and a height).
    virtual glm::vec3 dimensions() const = 0;

    template <class T>
    static void describeCollider(TypeBuilder<T>& b) {
        b.template field<glm::vec3>("center", &T::center);
        b.template field<bool>("isTrigger", &T::isTrigger);
    }

  private:
    friend class PhysicsSystem;
    void leaveWorld();

    PhysicsSystem* system_ = nullptr;
    physics_detail::ColliderEntry* entry_ = nullptr;
};

}  // namespace pounce
