#pragma once
// Unit meshes the world is drawn with, as triangle lists of position and normal: a cube from
// -0.5 to 0.5, a sphere and an upper hemisphere of radius 1, an open cylinder of radius 1 from
// y -0.5 to 0.5, and a flat square from -0.5 to 0.5 in x and z.
#include <vector>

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

}  // namespace pounce::view
