#pragma once
// Asks for a navigation mesh in its scene: when the scene becomes the running one, the mesh is
// built from the scene's static colliders (boxes, spheres and capsules as boxes, the ground),
// leaving out triggers, colliders that are part of a rigid body, character controllers and
// anything on an agent's object.
#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/describe.h"
#include "navigation/core/nav_types.h"

namespace pounce {

class NavigationSystem;

class NavMeshSettings : public Component {
  public:
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float agentSlope = 45.0f;
    float cellSize = 0.25f;
    float cellHeight = 0.1f;
    float minRegionArea = 4.0f;
    glm::vec3 boundsCenter{0.0f};
    glm::vec3 boundsSize{0.0f};  // zero: as far as the geometry goes
    int maxAgents = 128;

    ~NavMeshSettings() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    nav::BuildSettings buildSettings() const;
    static void describe(TypeBuilder<NavMeshSettings>& b);

  private:
    friend class NavigationSystem;
    void leave();
    NavigationSystem* system_ = nullptr;
};

}  // namespace pounce
