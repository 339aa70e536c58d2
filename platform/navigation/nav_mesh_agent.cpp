/*
 * Ties an agent component to the running navigation system and passes its requests on. Enabling
 * hands the agent to the system, which sets system_; disabling, destruction and the destructor all
 * end in leave(). Commands and queries go through system_, so an agent that belongs to no system
 * refuses them or does nothing.
 */
#include "navigation/nav_mesh_agent.h"

#include "engine/registry.h"
#include "navigation/navigation_system.h"

namespace pounce {

NavMeshAgent::~NavMeshAgent() {
    leave();
}

void NavMeshAgent::onEnable() {
    if (NavigationSystem* s = NavigationSystem::find()) s->add(*this);
}

void NavMeshAgent::onDisable() {
    leave();
}

void NavMeshAgent::onDestroy() {
    leave();
}

// The system clears system_ when it removes the agent, so the repeated calls on the way from
// disabling to the destructor do nothing.
void NavMeshAgent::leave() {
    if (system_) system_->remove(*this);
}

bool NavMeshAgent::SetDestination(glm::vec3 target) {
    return system_ && system_->setDestination(*this, target);
}

float NavMeshAgent::remainingDistance() const {
    // Tested before system_, so an agent without a path reads 0 even outside a system.
    if (!hasPath_) return 0.0f;
    return system_ ? system_->remainingDistance(*this) : Infinity;
}

bool NavMeshAgent::pathPending() const {
    return system_ && system_->pathPending(*this);
}

bool NavMeshAgent::Warp(glm::vec3 position) {
    return system_ && system_->warp(*this, position);
}

void NavMeshAgent::ResetPath() {
    if (system_) system_->resetPath(*this);
}

// The destination property has a setter that calls SetDestination, so writing it sets out at once
// and drops the result.
void NavMeshAgent::describe(TypeBuilder<NavMeshAgent>& b) {
    b.field("speed", &NavMeshAgent::speed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height)
        .field("baseOffset", &NavMeshAgent::baseOffset)
        .field("autoBraking", &NavMeshAgent::autoBraking)
        .field("updatePosition", &NavMeshAgent::updatePosition)
        .field("updateRotation", &NavMeshAgent::updateRotation)
        .field("isStopped", &NavMeshAgent::isStopped)
        .property("destination", &NavMeshAgent::destination, &NavMeshAgent::setDestination)
        .property("remainingDistance", &NavMeshAgent::remainingDistance)
        .property("velocity", &NavMeshAgent::velocity)
        .property("hasPath", &NavMeshAgent::hasPath)
        .property("pathPending", &NavMeshAgent::pathPending)
        .property("isOnNavMesh", &NavMeshAgent::isOnNavMesh)
        .handler("ResetPath", &NavMeshAgent::ResetPath);
}

}  // namespace pounce
