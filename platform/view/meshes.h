#pragma once
// Unit meshes the world is drawn with, as triangle lists of position and normal: a cube from
// -0.5 to 0.5, a sphere and an upper hemisphere of radius 1, an open cylinder of radius 1 from
// y -0.5 to 0.5, a flat square from -0.5 to 0.5 in x and z and a flat disc of radius 1, both
// facing up.
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace pounce::view {

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
};

std::vector<Vertex> cubeMesh();
std::vector<Vertex> sphereMesh(int slices, int stacks);
std::vector<Vertex> hemisphereMesh(int slices, int stacks);
std::vector<Vertex> cylinderMesh(int slices);
std::vector<Vertex> squareMesh();
std::vector<Vertex> discMesh(int slices);
// Lines (pairs of vertices) `spacing` apart across a flat area of half size `half` (x and z).
std::vector<Vertex> gridMesh(glm::vec2 half, float spacing);

}  // namespace pounce::view
