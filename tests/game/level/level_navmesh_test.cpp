// A level's navigation mesh is ready before the level swaps in: built while the level loads in
// the background, the same mesh as one built on the spot, and kept for the next visit.
#include <vector>

#include <gtest/gtest.h>

#include "game_fixture.h"
#include "navigation/navigation_system.h"

namespace pounce::testing {
namespace {

using Source = nav::TileCache::Source;

class LevelNavMeshTest : public GameFixture {
  protected:
    // Loads a scene in the background as the game's loaders do and runs until it is running.
    void loadInBackground(const std::string& name) {
        auto op = engine().scenes().loadSceneAsync(name);
        ASSERT_NE(op, nullptr);
        for (int i = 0; i < 60 && engine().scenes().activeSceneName() != name; ++i)
            frames(1);
        ASSERT_EQ(engine().scenes().activeSceneName(), name);
    }
    std::vector<glm::vec3> path() {
        std::vector<glm::vec3> corners;
        const nav::NavMesh* mesh = NavigationSystem::find()->mesh();
        if (mesh) mesh->findPath({-20, 0, -20}, {20, 0, 20}, corners);
        return corners;
    }
};

TEST_F(LevelNavMeshTest, LevelsLoadedInTheBackgroundSwapInWithTheirMeshBuiltAhead) {
    for (const char* level : {"Dry", "snow green"}) {
        SCOPED_TRACE(level);
        restart();
        loadBuilt("weaponPannel");
        loadInBackground(level);
        NavigationSystem* nav = NavigationSystem::find();
        ASSERT_NE(nav->mesh(), nullptr);
        EXPECT_EQ(nav->lastMeshSource(), Source::Prepared);
        const int polygons = nav->mesh()->polygonCount();
        const auto corners = path();
        EXPECT_FALSE(corners.empty());

        loadBuilt("Game menu");
        loadInBackground(level);
        EXPECT_EQ(NavigationSystem::find()->lastMeshSource(), Source::Memory);

        // Started directly, the level builds its mesh on the spot: the very same one.
        restart();
        loadBuilt(level);
        EXPECT_EQ(NavigationSystem::find()->lastMeshSource(), Source::Built);
        EXPECT_EQ(NavigationSystem::find()->mesh()->polygonCount(), polygons);
        EXPECT_EQ(path(), corners);
    }
}

}  // namespace
}  // namespace pounce::testing
