#pragma once
// A rigid body: the colliders on its object and under it move as one. After every step the
// transform takes the body's pose; moving or turning the object from code moves the body (a
// dynamic body jumps there and keeps its velocity, a kinematic one travels there over the next
// step and pushes what is in the way). Field changes take effect at the next step, or at once
// when one of the methods below is called.
#include <span>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/describe.h"
#include "physics/core/types.h"

namespace pounce {

class PhysicsSystem;
namespace physics_detail {
struct BodyEntry;
}

enum class ForceMode {
    Force,           // mass x acceleration, spread over the next step
    Acceleration,    // like Force, but independent of mass
    Impulse,         // mass x velocity change, at once
    VelocityChange,  // velocity change at once, independent of mass
};
std::span<const char* const> enumNames(ForceMode);

class Rigidbody : public Component {
  public:
    struct Settings {
        float mass = 1.0f;
        float drag = 0.0f;  // per second: v *= 1 - drag * dt
        float angularDrag = 0.05f;
        bool useGravity = true;
        bool isKinematic = false;
        bool freezeRotation = false;
        bool operator==(const Settings&) const = default;
    };
    // Its settings, written through setters so that the physics system hears of a change.
    const Settings& settings() const { return settings_; }
    float mass() const { return settings_.mass; }
    void setMass(float m) { setSetting(settings_.mass, m); }
    float drag() const { return settings_.drag; }
    void setDrag(float d) { setSetting(settings_.drag, d); }
    float angularDrag() const { return settings_.angularDrag; }
    void setAngularDrag(float d) { setSetting(settings_.angularDrag, d); }
    bool useGravity() const { return settings_.useGravity; }
    void setUseGravity(bool g) { setSetting(settings_.useGravity, g); }
    bool isKinematic() const { return settings_.isKinematic; }
    void setIsKinematic(bool k) { setSetting(settings_.isKinematic, k); }
    bool freezeRotation() const { return settings_.freezeRotation; }
    void setFreezeRotation(bool f) { setSetting(settings_.freezeRotation, f); }

    ~Rigidbody() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    glm::vec3 velocity() const;
    void setVelocity(glm::vec3 v);      // ignored by kinematic bodies
    glm::vec3 angularVelocity() const;  // radians per second
    void setAngularVelocity(glm::vec3 w);

    glm::vec3 position() const;
    glm::quat rotation() const;
    // Jump there now (body and transform).
    void setPosition(glm::vec3 p);
    void setRotation(glm::quat q);
    // Kinematic: travel there over the next step. Dynamic: the same as the setters.
    void MovePosition(glm::vec3 p);
    void MoveRotation(glm::quat q);

    void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(glm::vec3 force, glm::vec3 worldPoint,
                            ForceMode mode = ForceMode::Force);
    void AddTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);
    // A push along the line from the centre (lowered by upwardsModifier, which throws bodies
    // upward) to the body's centre, of `force` at the centre falling off linearly to nothing
    // at `radius` from it; nothing beyond. A radius of 0 reaches everywhere at full force.
    void AddExplosionForce(float force, glm::vec3 centre, float radius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    // In the world right now (enabled, on an active object, with a physics system running).
    bool inWorld() const { return entry_ != nullptr; }

    static void describe(TypeBuilder<Rigidbody>& b);

  private:
    friend class PhysicsSystem;
    void leaveWorld();
    template <class F>
    void setSetting(F& setting, F value) {
        if (setting == value) return;
        setting = value;
        settingChanged();
    }
    void settingChanged();
    // The world's id for this body after applying pending field changes; 0 when not in it.
    phys::BodyId refreshed() const;

    PhysicsSystem* system_ = nullptr;
    physics_detail::BodyEntry* entry_ = nullptr;
    Settings settings_;
    glm::vec3 velocity_{0.0f};  // kept while not in the world
    glm::vec3 angularVelocity_{0.0f};
};

}  // namespace pounce
