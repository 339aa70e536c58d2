/*
 * Answers the game's navigation queries against the mesh of the running engine's navigation
 * system, reporting failure when there is none. Asking for the mesh can trigger a build that is
 * due.
 */
#include "navigation/navigation.h"

#include "navigation/navigation_system.h"

namespace pounce {

namespace {
const nav::NavMesh* runningMesh() {
    NavigationSystem* s = NavigationSystem::find();
    return s ? s->mesh() : nullptr;
}
}  // namespace

bool NavMesh::SamplePosition(glm::vec3 source, NavMeshHit& hit, float maxDistance) {
    hit = NavMeshHit{};
    const nav::NavMesh* mesh = runningMesh();
    if (!mesh || !(maxDistance > 0.0f)) return false;
    glm::vec3 on;
    // The search reaches maxDistance along each axis, so with 2 it can find a point 2.8 away at a
    // corner, which the length test then drops.
    if (!mesh->nearest(source, glm::vec3(maxDistance), on)) return false;
    const float d = glm::length(on - source);
    if (d > maxDistance) return false;
    hit = {on, d, true};
    return true;
}

bool NavMesh::CalculatePath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners) {
    const nav::NavMesh* mesh = runningMesh();
    bool complete = false;
    if (!mesh || !mesh->findPath(from, to, corners, &complete)) {
        corners.clear();
        return false;
    }
    return complete;
}

}  // namespace pounce
