/*
 * Registers mesh settings with the navigation system while they are enabled and turns their fields
 * into build settings. Registering marks the mesh as due for a build; the build itself comes
 * later, from the system. All the ways out share leave(), which does nothing once the system has
 * cleared system_.
 */
#include "navigation/nav_mesh_settings.h"

#include "engine/registry.h"
#include "navigation/navigation_system.h"

namespace pounce {

NavMeshSettings::~NavMeshSettings() {
    leave();
}

void NavMeshSettings::onEnable() {
    if (NavigationSystem* s = NavigationSystem::find()) s->add(*this);
}

void NavMeshSettings::onDisable() {
    leave();
}

void NavMeshSettings::onDestroy() {
    leave();
}

void NavMeshSettings::leave() {
    if (system_) system_->remove(*this);
}

// The bounds and maxAgents are not part of the result: the system reads the bounds into the build
// input and uses maxAgents for the crowd.
nav::BuildSettings NavMeshSettings::buildSettings() const {
    nav::BuildSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentClimb = agentClimb;
    s.agentSlope = agentSlope;
    s.cellSize = cellSize;
    s.cellHeight = cellHeight;
    s.minRegionArea = minRegionArea;
    return s;
}

void NavMeshSettings::describe(TypeBuilder<NavMeshSettings>& b) {
    b.field("agentRadius", &NavMeshSettings::agentRadius)
        .field("agentHeight", &NavMeshSettings::agentHeight)
        .field("agentClimb", &NavMeshSettings::agentClimb)
        .field("agentSlope", &NavMeshSettings::agentSlope)
        .field("cellSize", &NavMeshSettings::cellSize)
        .field("cellHeight", &NavMeshSettings::cellHeight)
        .field("minRegionArea", &NavMeshSettings::minRegionArea)
        .field("boundsCenter", &NavMeshSettings::boundsCenter)
        .field("boundsSize", &NavMeshSettings::boundsSize)
        .field("maxAgents", &NavMeshSettings::maxAgents, 1, nav::kMaxCrowdAgents);
}

}  // namespace pounce
