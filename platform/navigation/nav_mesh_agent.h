#pragma once
// An agent on the navigation mesh: it walks its object to a destination in game time (so it
// stands still at time scale 0), turns it toward where it is going and gives way to other
// agents. Switched off (disabled, or its object inactive) it stops where it stands and leaves
// the crowd; switched on it joins again where it is now, without a path. Moving the object
// from code puts the agent there (on the nearest point of the mesh), keeping its destination.
//
// The agent drives the transform. A kinematic Rigidbody on the same object follows it and
// pushes what is in the way; a dynamic one is carried along, its velocity set to the agent's.
#include <cstdint>
#include <limits>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/describe.h"
#include "navigation/core/crowd.h"

namespace pounce {

class NavigationSystem;

class NavMeshAgent : public Component {
  public:
    float speed = 3.5f;
    float acceleration = 8.0f;
    float angularSpeed = 120.0f;  // degrees per second
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0.0f;  // the object's height above the mesh
    bool autoBraking = true;
    bool updatePosition = true;
    bool updateRotation = true;
    bool isStopped = false;  // keeps the path but stands still

    ~NavMeshAgent() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Sets out for the point of the mesh nearest `target`. False when the agent is not on the
    // mesh or no point of the mesh is near the target.
    bool SetDestination(glm::vec3 target);
    glm::vec3 destination() const { return destination_; }
    void setDestination(glm::vec3 target) { SetDestination(target); }
    // Along the path to the destination: 0 with no path, infinity when no way is known.
    float remainingDistance() const;
    glm::vec3 velocity() const { return velocity_; }
    bool hasPath() const { return hasPath_; }
    bool pathPending() const;
    bool isOnNavMesh() const { return slot_ >= 0; }
    // Jumps to the point of the mesh nearest `position`, dropping the path.
    bool Warp(glm::vec3 position);
    void ResetPath();

    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static void describe(TypeBuilder<NavMeshAgent>& b);

  private:
    friend class NavigationSystem;
    void leave();
    nav::AgentParams params() const { return {radius, height, speed, acceleration}; }

    NavigationSystem* system_ = nullptr;
    int slot_ = -1;
    std::uint64_t version_ = 0;  // transform version the agent last wrote or saw
    nav::AgentParams applied_;
    glm::vec3 destination_{0.0f};
    glm::vec3 velocity_{0.0f};
    bool hasPath_ = false;
    bool braking_ = false;  // on the last straight, steering itself to a stop
    bool arrived_ = false;
    bool stopped_ = false;  // isStopped as last applied
};

}  // namespace pounce
