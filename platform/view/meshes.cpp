/*
 * Computes simple shapes around the origin and returns each as a fresh vertex list, keeping no
 * state and making no graphics calls. Flat faces go through the quad helpers, the two round solids
 * through one band builder, and the cylinder, disc and grid walk their own loops. Corners are
 * repeated rather than indexed. The grid gives pairs of line ends, the others triangles.
 */
#include "view/meshes.h"

#include <cmath>

namespace pounce::view {

namespace {

constexpr float kPi = 3.14159265358979f;

// Two triangles a b c and a c d, each corner with its own normal. Every mesh here runs its
// corners counter-clockwise about its outward normal (the right-hand rule, as glTF has it).
void quad(std::vector<Vertex>& out, Vertex a, Vertex b, Vertex c, Vertex d) {
    for (const Vertex& v : {a, b, c, a, c, d})
        out.push_back(v);
}

void quad(std::vector<Vertex>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d,
          glm::vec3 n) {
    quad(out, {a, n}, {b, n}, {c, n}, {d, n});
}

// The result has length 1, so it serves as both position and normal. A phi of 0 gives the top, (0,
// 1, 0).
glm::vec3 onSphere(float theta, float phi) {
    // theta around y, phi from the north pole.
    return {std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
}

// Walks rings from the top pole down to phiEnd. A full sphere of 8 slices and 4 stacks has 32
// cells of 6 corners, 192, less 24 at each pole: 144 vertices.
std::vector<Vertex> sphereBand(int slices, int stacks, float phiEnd) {
    std::vector<Vertex> out;
    for (int i = 0; i < stacks; ++i) {
        const float p0 = phiEnd * static_cast<float>(i) / static_cast<float>(stacks);
        const float p1 = phiEnd * static_cast<float>(i + 1) / static_cast<float>(stacks);
        for (int j = 0; j < slices; ++j) {
            const float t0 = 2 * kPi * static_cast<float>(j) / static_cast<float>(slices);
            const float t1 = 2 * kPi * static_cast<float>(j + 1) / static_cast<float>(slices);
            const glm::vec3 a = onSphere(t0, p0), b = onSphere(t1, p0), c = onSphere(t1, p1),
                            d = onSphere(t0, p1);
            // At a pole two corners meet: one triangle of the quad is all there is.
            if (i > 0)
                for (const glm::vec3& v : {a, b, c})
                    out.push_back({v, v});
            // A hemisphere's last ring ends on the equator, where c and d differ, so it keeps this
            // triangle.
            if (i < stacks - 1 || phiEnd < kPi)
                for (const glm::vec3& v : {a, c, d})
                    out.push_back({v, v});
        }
    }
    return out;
}

}  // namespace

// Faces share no corners, since each needs its own normal for hard edges: 36 vertices.
std::vector<Vertex> cubeMesh() {
    std::vector<Vertex> out;
    const float h = 0.5f;
    quad(out, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
    quad(out, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
    quad(out, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
    quad(out, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
    quad(out, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
    quad(out, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});
    return out;
}

std::vector<Vertex> sphereMesh(int slices, int stacks) {
    return sphereBand(slices, stacks, kPi);
}

std::vector<Vertex> hemisphereMesh(int slices, int stacks) {
    return sphereBand(slices, stacks, kPi * 0.5f);
}

std::vector<Vertex> cylinderMesh(int slices) {
    std::vector<Vertex> out;
    for (int j = 0; j < slices; ++j) {
        const float t0 = 2 * kPi * static_cast<float>(j) / static_cast<float>(slices);
        const float t1 = 2 * kPi * static_cast<float>(j + 1) / static_cast<float>(slices);
        const glm::vec3 n0(std::cos(t0), 0, std::sin(t0)), n1(std::cos(t1), 0, std::sin(t1));
        const glm::vec3 a = n0 + glm::vec3(0, -0.5f, 0), b = n1 + glm::vec3(0, -0.5f, 0),
                        c = n1 + glm::vec3(0, 0.5f, 0), d = n0 + glm::vec3(0, 0.5f, 0);
        // Going up the side before going round it turns the winding outward. Each edge has its own
        // normal, so the light runs smoothly across neighbouring sides.
        quad(out, {a, n0}, {d, n0}, {c, n1}, {b, n1});
    }
    return out;
}

std::vector<Vertex> squareMesh() {
    std::vector<Vertex> out;
    quad(out, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0, 1, 0});
    return out;
}

std::vector<Vertex> discMesh(int slices) {
    std::vector<Vertex> out;
    const glm::vec3 up(0, 1, 0);
    for (int j = 0; j < slices; ++j) {
        const float t0 = 2 * kPi * static_cast<float>(j) / static_cast<float>(slices);
        const float t1 = 2 * kPi * static_cast<float>(j + 1) / static_cast<float>(slices);
        // t1 comes before t0 because turning from x towards z would face down.
        for (const glm::vec3& p : {glm::vec3(0.0f), glm::vec3(std::cos(t1), 0, std::sin(t1)),
                                   glm::vec3(std::cos(t0), 0, std::sin(t0))})
            out.push_back({p, up});
    }
    return out;
}

std::vector<Vertex> gridMesh(glm::vec2 half, float spacing) {
    std::vector<Vertex> out;
    const glm::vec3 up(0, 1, 0);
    // Starts on a multiple of the spacing so that a line runs through 0: a half size of 5 and a
    // spacing of 2 give -4, -2, 0, 2 and 4. The spacing must be positive.
    for (float x = -std::floor(half.x / spacing) * spacing; x <= half.x; x += spacing) {
        out.push_back({{x, 0, -half.y}, up});
        out.push_back({{x, 0, half.y}, up});
    }
    for (float z = -std::floor(half.y / spacing) * spacing; z <= half.y; z += spacing) {
        out.push_back({{-half.x, 0, z}, up});
        out.push_back({{half.x, 0, z}, up});
    }
    return out;
}

}  // namespace pounce::view
