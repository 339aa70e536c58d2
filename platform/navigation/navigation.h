#pragma once
// The game's navigation queries on the running navigation mesh.
#include <vector>

#include <glm/vec3.hpp>

namespace pounce {

struct NavMeshHit {
    glm::vec3 position{0.0f};
    float distance = 0.0f;
    bool hit = false;
};

struct NavMesh {
    // The nearest point of the mesh within maxDistance of `source`.
    static bool SamplePosition(glm::vec3 source, NavMeshHit& hit, float maxDistance);
    // The corners of the shortest path; false when there is no complete path.
    static bool CalculatePath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners);
};

}  // namespace pounce
