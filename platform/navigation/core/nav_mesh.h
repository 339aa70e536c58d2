#pragma once
// A navigation mesh (Recast build, Detour mesh) and the path queries on it.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "navigation/core/nav_types.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace pounce::nav {

struct TileData;

class NavMesh {
  public:
    // Null (with the reason in `error`) when the input yields no walkable surface.
    static std::unique_ptr<NavMesh> build(const BuildInput& input, const BuildSettings& settings,
                                          std::string* error = nullptr);
    // A mesh of one tile built before (see tile_cache.h).
    static std::unique_ptr<NavMesh> fromTile(const std::vector<unsigned char>& tile,
                                             const BuildSettings& settings,
                                             std::string* error = nullptr);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    const BuildSettings& settings() const { return settings_; }
    int polygonCount() const;

    // The nearest point on the mesh within a box of `halfExtents` around p.
    // The mesh never changes once built, so both queries keep their last answers: callers ask
    // again and again for the same points (a hero standing still, an enemy's spot), and the
    // same bits in give the same bits out. One thread at a time, as with Detour's query.
    bool nearest(glm::vec3 p, glm::vec3 halfExtents, glm::vec3& out,
                 unsigned* poly = nullptr) const;
    // The corners of the shortest path, start and end included. False when either end is off
    // the mesh; when the end cannot be reached the path leads to the nearest reachable point
    // and `complete` is false.
    bool findPath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners,
                  bool* complete = nullptr) const;
    static float length(const std::vector<glm::vec3>& corners);

    dtNavMesh& detour() const { return *mesh_; }
    dtNavMeshQuery& query() const { return *query_; }
    const dtQueryFilter& filter() const { return *filter_; }
    // How far off the mesh a point may be and still count as on it.
    glm::vec3 searchExtents() const;

  private:
    NavMesh() = default;
    static std::unique_ptr<NavMesh> adopt(TileData tile, const BuildSettings& settings,
                                          std::string* error);

    // What nearest() found for one point: its inputs and its whole answer.
    struct NearestAnswer {
        bool asked = false;
        glm::vec3 p{0.0f};
        glm::vec3 halfExtents{0.0f};
        glm::vec3 out{0.0f};
        unsigned poly = 0;
        bool found = false;
    };
    // What findPath() found last.
    struct PathAnswer {
        bool asked = false;
        glm::vec3 from{0.0f};
        glm::vec3 to{0.0f};
        std::vector<glm::vec3> corners;
        bool complete = false;
        bool found = false;
    };
    bool searchNearest(glm::vec3 p, glm::vec3 halfExtents, glm::vec3& out, unsigned& poly) const;
    bool searchPath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners,
                    bool& complete) const;

    BuildSettings settings_;
    mutable std::array<NearestAnswer, 4> nearestKept_{};
    mutable std::size_t nearestNext_ = 0;  // the entry the next new answer replaces
    mutable PathAnswer pathKept_;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::unique_ptr<dtQueryFilter> filter_;
};

}  // namespace pounce::nav
