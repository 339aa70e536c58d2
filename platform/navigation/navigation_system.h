#pragma once
// The navigation system: builds the mesh when a scene with NavMeshSettings becomes the running
// one (or when settings are switched on in a running scene, at the next frame), and moves the
// agents once per frame by the scaled frame time. Agents are handled in the order they were
// switched on.
//
// Building is Recast's work, milliseconds for a level, so it is kept off the frame that swaps
// a level in: a scene loaded in the background has its tile built on a worker thread as soon as
// its objects are built, and tiles are kept by the exact geometry and settings they came from,
// for the run and (with a cache folder) across runs. The activation then only checks that the
// geometry is still what the tile was built from; when it is not, it builds on the spot.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/system.h"
#include "navigation/core/crowd.h"
#include "navigation/core/nav_mesh.h"
#include "navigation/core/tile_cache.h"

namespace pounce {

class Engine;
class NavMeshAgent;
class NavMeshSettings;

class NavigationSystem : public System {
  public:
    // Tiles kept across runs in `cacheFolder` (empty: for this run only).
    explicit NavigationSystem(std::filesystem::path cacheFolder = {});
    ~NavigationSystem() override;
    NavigationSystem(const NavigationSystem&) = delete;
    NavigationSystem& operator=(const NavigationSystem&) = delete;

    // The running engine's navigation system, or null.
    static NavigationSystem* find();

    void frameUpdate(double dt) override;
    void sceneBuilt(const std::vector<GameObject*>& roots) override;
    void sceneActivated(Scene& scene) override;

    // Builds the mesh now from the colliders in the physics world. False when there are no
    // settings or nothing to walk on (the reason is in lastError()).
    bool rebuild();
    // The mesh, built first if a build is due; null when there is none.
    const nav::NavMesh* mesh();
    const std::string& lastError() const { return lastError_; }
    // Where the last mesh came from (kept tiles, a build ahead of time, or a build on the spot).
    nav::TileCache::Source lastMeshSource() const { return tiles_.lastSource(); }

    // Hooks of the components.
    void add(NavMeshSettings& s);
    void remove(NavMeshSettings& s);
    void add(NavMeshAgent& a);
    void remove(NavMeshAgent& a);
    bool setDestination(NavMeshAgent& a, glm::vec3 target);
    bool warp(NavMeshAgent& a, glm::vec3 position);
    void resetPath(NavMeshAgent& a);
    float remainingDistance(const NavMeshAgent& a) const;
    bool pathPending(const NavMeshAgent& a) const;

  private:
    // Calls f for each collider a mesh for these settings is built from, in the world's order.
    template <class F>
    void forEachSolid(const NavMeshSettings& s, F&& f) const;
    nav::BuildInput gather(const NavMeshSettings& s) const;
    // A content error for a mesh whose grid would be too large, naming what makes it so.
    void reportOversized(const NavMeshSettings& s, const std::string& why) const;
    // The same, from objects built but not yet in the physics world.
    static nav::BuildInput gatherBuilt(const NavMeshSettings& s,
                                       const std::vector<GameObject*>& roots);
    void enter(NavMeshAgent& a);
    void leave(NavMeshAgent& a);
    void steer(NavMeshAgent& a, float dt);
    void follow(NavMeshAgent& a, float dt);
    void arrive(NavMeshAgent& a);

    std::vector<NavMeshSettings*> settings_;
    std::vector<NavMeshAgent*> agents_;
    std::unique_ptr<nav::NavMesh> mesh_;
    std::unique_ptr<nav::Crowd> crowd_;
    nav::TileCache tiles_;
    bool dirty_ = false;
    std::string lastError_;
};

// Installs the navigation system in an engine.
void installNavigation(Engine& engine);

}  // namespace pounce
