#pragma once
// What a navigation mesh is built from, and how: plain values, no engine objects.
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace pounce::nav {

// The most agents one crowd may hold: Detour sizes its pools by this up front (about 2 KB an
// agent), and a count past it is a mistake in content rather than a bigger level.
inline constexpr int kMaxCrowdAgents = 10'000;
// The most cells of the height field a build may use (width times depth): Recast allocates
// every cell of the grid before it looks at the geometry, some 40 bytes each by the end of a
// build, so this keeps a build within a few hundred megabytes (a 512 m square at 0.25 m cells).
inline constexpr long long kMaxGridCells = 2048LL * 2048LL;

// A solid box: its top can be walked on (if flat enough), nothing walks through it.
struct SolidBox {
    glm::vec3 center{0.0f};
    glm::vec3 halfExtents{0.5f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// A flat walkable rectangle (the ground), level at center.y.
struct Floor {
    glm::vec3 center{0.0f};
    glm::vec2 size{100.0f};  // x and z
};

struct BuildInput {
    std::vector<SolidBox> boxes;
    std::vector<Floor> floors;
    // Limits the mesh to a box; empty (min > max) means the extent of the geometry.
    glm::vec3 boundsMin{1.0f};
    glm::vec3 boundsMax{-1.0f};
};

struct BuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;   // highest step an agent walks up
    float agentSlope = 45.0f;  // steepest walkable slope, degrees
    float cellSize = 0.25f;
    float cellHeight = 0.1f;
    float minRegionArea = 4.0f;     // m²: smaller islands are dropped
    float mergeRegionArea = 20.0f;  // m²: smaller regions merge into neighbours
    float maxEdgeLength = 12.0f;
    float maxEdgeError = 1.3f;  // in cells
    int vertsPerPoly = 6;
    float detailSampleDistance = 6.0f;  // in cells
    float detailSampleMaxError = 1.0f;  // in cell heights
};

}  // namespace pounce::nav
