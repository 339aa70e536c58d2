// Building the navigation mesh of a level, and path queries on it.
#include <benchmark/benchmark.h>

#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "navigation/core/crowd.h"
#include "navigation/core/nav_mesh.h"

namespace {

using namespace pounce::nav;

// A 60 x 60 m level with 40 boxes of assorted sizes and turns, laid out by formula.
BuildInput level() {
    BuildInput in;
    in.floors.push_back({glm::vec3(0.0f), glm::vec2(60.0f)});
    for (int i = 0; i < 40; ++i) {
        // Eight columns 7 m apart and five rows 11 m apart, each box nudged by a remainder of its
        // index so the grid is uneven yet identical on every run. Box 10 gets x = -24.5 + 14 + 0 =
        // -10.5 and z = -22 + 11 + 1.5 = -9.5.
        const float x =
            -24.5f + static_cast<float>(i % 8) * 7.0f + static_cast<float>((i * 37) % 5) * 0.4f;
        const float z =
            -22.0f + static_cast<float>(i / 8) * 11.0f + static_cast<float>((i * 53) % 7) * 0.3f;
        const float h = 1.0f + static_cast<float>(i % 4) * 0.7f;
        SolidBox b;
        // Half the height puts the box's underside on the floor at y = 0.
        b.center = {x, h * 0.5f, z};
        b.halfExtents =
            glm::vec3(1.5f + static_cast<float>(i % 3), h, 1.2f + static_cast<float>(i % 2)) * 0.5f;
        b.rotation =
            glm::angleAxis(glm::radians(static_cast<float>((i * 23) % 90)), glm::vec3(0, 1, 0));
        in.boxes.push_back(b);
    }
    return in;
}

void BM_BuildLevelNavMesh(benchmark::State& state) {
    const BuildInput in = level();
    int polys = 0;
    for (auto _ : state) {
        // The mesh lives inside the loop, so its destruction is timed along with the build.
        auto mesh = NavMesh::build(in, BuildSettings{});
        polys = mesh ? mesh->polygonCount() : 0;
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["polygons"] = polys;
}
BENCHMARK(BM_BuildLevelNavMesh)->Unit(benchmark::kMillisecond);

// Corner to corner and across the level, between points spread over it.
void BM_PathQuery(benchmark::State& state) {
    auto mesh = NavMesh::build(level(), BuildSettings{});
    std::vector<glm::vec3> points;
    // 7 and 11 share no factor with 16, so the points take 16 different x and 16 different z
    // values from -27 to 27; point 3 is at (-9, -23.4).
    for (int i = 0; i < 16; ++i)
        points.emplace_back(-27.0f + static_cast<float>((i * 7) % 16) * 3.6f, 0.0f,
                            -27.0f + static_cast<float>((i * 11) % 16) * 3.6f);
    std::vector<glm::vec3> corners;
    std::size_t k = 0;
    double length = 0.0;
    for (auto _ : state) {
        const glm::vec3 a = points[k % points.size()];
        // The two indices differ by 4k + 3, which is odd, so a query never starts and ends at the
        // same point: 0 to 3, 1 to 8, and so on, repeating after 16 queries.
        const glm::vec3 b = points[(k * 5 + 3) % points.size()];
        ++k;
        mesh->findPath(a, b, corners);
        length += NavMesh::length(corners);
    }
    state.counters["metres"] = length / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PathQuery)->Unit(benchmark::kMicrosecond);

// Eight agents crossing the level together, one frame each iteration.
void BM_CrowdFrame(benchmark::State& state) {
    auto mesh = NavMesh::build(level(), BuildSettings{});
    std::string why;
    auto made = Crowd::create(*mesh, 16, why);
    Crowd& crowd = *made;
    std::vector<int> slots;
    for (int i = 0; i < 8; ++i)
        slots.push_back(crowd.add({-21.0f + 6.0f * static_cast<float>(i), 0, 27}, AgentParams{}));
    int frame = 0;
    for (auto _ : state) {
        // The test sees frame before the increment and setTarget after it: at 0 the value is 1,
        // sending agents to z = -27; at 600 it is 601, sending them back. Each leg lasts 10
        // simulated seconds.
        if (frame++ % 600 == 0)
            for (int s : slots)
                crowd.setTarget(s, frame % 1200 == 1 ? glm::vec3(0, 0, -27) : glm::vec3(0, 0, 27));
        crowd.update(1.0f / 60.0f);
    }
}
BENCHMARK(BM_CrowdFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
