#pragma once
// The base of every collider. A collider on an object with a Rigidbody, or under one, is part
// of that body; any other collider is static, and follows its transform when code moves it.
// The object's layer (0..31) is what queries filter on; a collider that is part of a body
// answers queries on the body object's layer.
//
// The fields a shape is made from are written through setters (and so through the registry),
// which tell the physics system: a sync looks only at colliders that changed or moved.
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
    glm::vec3 center() const { return center_; }
    void setCenter(glm::vec3 c);
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool t);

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
    ShapeFields shapeFields() const { return {center_, dimensions(), isTrigger_}; }
    // A shape that keeps world up whatever the object's rotation (the ground).
    virtual bool upright() const { return false; }
    // Moved by its own code, never part of a rigid body (the character controller).
    virtual bool selfMoved() const { return false; }

  protected:
    PhysicsSystem* physicsSystem() const { return system_; }
    // The fields of the kind that size its shape (a box's size; a radius and a height).
    virtual glm::vec3 dimensions() const = 0;
    // Sets one of those fields, and has the physics system look at this collider again at its
    // next sync when the value changed.
    template <class F>
    void setShapeField(F& field, F value) {
        if (field == value) return;
        field = value;
        shapeChanged();
    }

    template <class T>
    static void describeCollider(TypeBuilder<T>& b) {
        b.template property<glm::vec3, glm::vec3>("center", &Collider::center,
                                                  &Collider::setCenter);
        b.template property<bool, bool>("isTrigger", &Collider::isTrigger, &Collider::setIsTrigger);
    }

  private:
    friend class PhysicsSystem;
    void leaveWorld();
    void shapeChanged();

    glm::vec3 center_{0.0f};
    bool isTrigger_ = false;

    PhysicsSystem* system_ = nullptr;
    physics_detail::ColliderEntry* entry_ = nullptr;
};

}  // namespace pounce
