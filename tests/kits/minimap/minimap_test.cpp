// The minimap follows the player transform at the index the game reports, fills an empty entry
// with the main camera, and follows nobody for an index it has no entry for.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "game_fixture.h"
#include "kits/minimap/minimap.h"

namespace pounce::testing {
namespace {

// Replaces the game's index hook with one that returns index_, so a test picks the followed
// character by setting a number.
class MiniMapTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();  // registers the game, which fills the hook
        saved_ = MiniMap::selectedIndex;
        // The hook is static and this lambda holds `this`, so TearDown has to restore the saved
        // one before the fixture goes away.
        MiniMap::selectedIndex = [this] { return index_; };
        loadInline(R"({"objects": [
          {"name": "Main Camera", "tag": "MainCamera", "position": [1, 9, 2]},
          {"name": "A", "position": [5, 0, 7]}, {"name": "B", "position": [-3, 0, 4]},
          {"name": "Map", "components": [{"type": "MiniMap", "playerTransforms": ["A", null, "B"],
                                          "mapCamera": "Map/Camera", "height": 30}],
           "children": [{"name": "Camera"}]}]})");
    }
    void TearDown() override { MiniMap::selectedIndex = saved_; }
    MiniMap& map() { return *find("Map")->getComponent<MiniMap>(); }
    glm::vec3 camera() { return find("Map/Camera")->transform().position(); }
    // Counts log lines that begin with the prefix; whatever follows it in the line doesn't matter.
    int warnings(const std::string& prefix) {
        int n = 0;
        for (const auto& l : engine().log().lines())
            n += l.rfind(prefix, 0) == 0;
        return n;
    }
    int index_ = 0;

  private:
    std::function<int()> saved_;
};

TEST_F(MiniMapTest, FollowsTheEntryAtTheGamesIndex) {
    frames(1);
    EXPECT_EQ(map().target(), &find("A")->transform());
    // x and z come from A at (5, 0, 7), while y is the map's own height of 30.
    EXPECT_EQ(camera(), glm::vec3(5, 30, 7));
    index_ = 2;
    // B is moved after loading, so the expected position proves that the transform is read live.
    find("B")->transform().setPosition({8, 0, -1});
    frames(1);
    EXPECT_EQ(map().trackedIndex(), 2);
    EXPECT_EQ(camera(), glm::vec3(8, 30, -1));
}

TEST_F(MiniMapTest, AnEmptyEntryTakesTheMainCamera) {
    index_ = 1;
    EXPECT_EQ(map().playerTransforms[1], nullptr);
    frames(1);
    // The empty entry is filled in the list itself. The main camera stands at (1, 9, 2), and its
    // height of 9 gives way to 30.
    EXPECT_EQ(map().playerTransforms[1], &find("Main Camera")->transform());
    EXPECT_EQ(camera(), glm::vec3(1, 30, 2));
}

TEST_F(MiniMapTest, AnIndexWithoutAnEntryFollowsNobodyAndIsLoggedOnce) {
    frames(1);
    index_ = 9;
    // Five frames with the same bad index produce one log line, not five.
    frames(5);
    EXPECT_EQ(map().target(), nullptr);
    EXPECT_EQ(map().trackedIndex(), -1);
    EXPECT_EQ(camera(), glm::vec3(5, 30, 7)) << "the map stays where it was";
    EXPECT_EQ(warnings("MiniMap: no player transform for character 9 (the map has 3)"), 1);
    // Another index without an entry is reported anew, and a negative one is handled like one past
    // the end.
    index_ = -1;
    frames(1);
    EXPECT_EQ(warnings("MiniMap: no player transform for character -1"), 1);
}

TEST_F(MiniMapTest, WithoutAHookTheMapFollowsTheFirstEntry) {
    // Calling an empty std::function throws, so the map has to check for it and fall back to index
    // 0.
    MiniMap::selectedIndex = nullptr;
    frames(1);
    EXPECT_EQ(map().trackedIndex(), 0);
}

}  // namespace
}  // namespace pounce::testing
