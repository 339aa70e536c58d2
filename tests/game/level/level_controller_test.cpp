/*
 * Runs the level controller through a level's life: start, pause, cleared or game over, and the
 * step to the next level. levelScene() supplies one shared scene and start() loads it and runs a
 * frame; the tests then change the kill counter, the hero's health or the stored preferences and
 * let time pass. Results are read from the objects' active flags, labels, time scale, preferences
 * and trace. The store and the static counters outlive a scene load, so independent cases call
 * freshGame() before start().
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui.h"
#include "game/level/player_health.h"
#include "kits/ads/video_ads.h"
#include "level_test_support.h"

namespace pounce::testing {
namespace {

using game::InGamelevleGreen;
using game::Level1;

// A level in a few objects: the controller, a spawner that never spawns on its own, a hero
// with health and a mesh, the dialogs and the ad manager.
std::string levelScene(const std::string& clearedOff = R"(["Hud/Hint"])") {
    // Dialogs and rewards start inactive and the objects to be hidden start active, so each check
    // sees a real change. clearedOff is pasted in as it stands and must be a JSON array; the
    // default has one entry against two clearedObjects, a gap that the resume test depends on.
    return R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera",
       "components": [{"type": "Camera"}, {"type": "AudioSource"}]},
      {"name": "adds", "components": [{"type": "adsManager", "VexaGameId": "1234567"}]},
      {"name": "Hero", "tag": "Player", "components": [{"type": "PlayerHealth"}],
       "children": [{"name": "Mesh",
                     "components": [{"type": "Renderer", "mainTexture": "kitten_orange"}]}]},
      {"name": "Level", "components": [
        {"type": "InGamelevleGreen", "PlayerMesh": "Hero/Mesh",
         "playerTexture": ["kitten_grey", "kitten_black"],
         "clearedObjects": ["Hud/Cleared/Stars", "Hud/Cleared/Reward"],
         "clearedObjectsoff": )" +
           clearedOff + R"(,
         "PauseObjects": ["Hud/Pause"], "Dialog_Over": "Hud/Over",
         "Dialog_Oversoff": ["Hud/Controls"], "Dialog_Cleared": "Hud/Cleared",
         "coinz": "Hud/Coins", "Level_no": "Hud/Level", "ButtonClip": "level_click"},
        {"type": "Level1", "enemies": ["Brute", "Zombie"], "runTime": 100000}]},
      {"name": "Hud", "children": [
        {"name": "Level", "components": [{"type": "Text"}]},
        {"name": "Coins", "components": [{"type": "Text"}]},
        {"name": "Hint"}, {"name": "Extra"}, {"name": "Controls"},
        {"name": "Pause", "active": false},
        {"name": "Over", "active": false},
        {"name": "Cleared", "active": false,
         "children": [{"name": "Stars", "active": false}, {"name": "Reward", "active": false}]}]}
    ]})";
}

// active() reads an object's own flag and not its parents', so an object can count as active under
// a hidden dialog.
class LevelController : public LevelFixture {
  protected:
    // The reference belongs to the scene just loaded, so take a new one after each further
    // start().
    InGamelevleGreen& start(const std::string& scene = levelScene()) {
        loadInline(scene);
        frames(1);
        return *first<InGamelevleGreen>();
    }
    bool active(const std::string& path) { return find(path)->activeSelf(); }
    std::string label(const std::string& path) { return find(path)->getComponent<Text>()->text; }
    int videos() { return engine().system<ads::VideoAdsSystem>()->videosShown(); }
};

TEST_F(LevelController, AFreshInstallationStartsLevelOneAtHalfVolume) {
    start();
    EXPECT_EQ(label("Hud/Level"), "LEVEL 1");
    EXPECT_EQ(PlayerPrefs::GetInt("currlevel1"), 1);
    // With no stored target the level asks for 6 kills.
    EXPECT_EQ(InGamelevleGreen::totalEnemies, 6);
    // The first start writes AudioToggle as 1 but still plays at half volume. Full volume comes
    // with the next start, which finds the stored value, so the second start() below must share
    // this store.
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("AudioToggle"), 1);
    ASSERT_EQ(traced("level").size(), 1u);
    EXPECT_EQ(traced("level")[0], (nlohmann::json{{"level", 1}, {"target", 6}}));

    start();  // the next level start on the same store
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_EQ(label("Hud/Level"), "LEVEL 1");
}

TEST_F(LevelController, ShowsTheBalanceEveryFrame) {
    start();
    // The balance is changed in the store alone. Nothing tells the controller, so the label can
    // follow only by reading the store again in its next frame.
    PlayerPrefs::SetInt("coins", 250);
    frames(1);
    EXPECT_EQ(label("Hud/Coins"), "250");
}

TEST_F(LevelController, ClearsWhenTheCounterReachesOrPassesTheTarget) {
    struct Case {
        int beyondTarget;
        bool cleared;
    };
    // Two kills in one step can jump over the target, so a test for equality would miss the clear.
    // With a target of 6 the counters tried are 5, 6, 7 and 8.
    for (const Case c : {Case{-1, false}, Case{0, true}, Case{1, true}, Case{2, true}}) {
        SCOPED_TRACE(c.beyondTarget);
        freshGame();
        start();
        // This must come after start(), which sets totalEnemies; before that the target is still
        // 0.
        Level1::death_counter = InGamelevleGreen::totalEnemies + c.beyondTarget;
        seconds(1.9);
        EXPECT_FALSE(active("Hud/Cleared")) << "the dialog waits 2 seconds of game time";
        // This brings the wait to 2.1 s, just past the 2 seconds.
        seconds(0.2);
        EXPECT_EQ(active("Hud/Cleared"), c.cleared);
        EXPECT_EQ(active("Hud/Cleared/Stars"), c.cleared);
        EXPECT_EQ(active("Hud/Hint"), !c.cleared);
        EXPECT_EQ(Time::timeScale(), c.cleared ? 0.0f : 1.0f);
        // One event in all: the clear must not be reported again in later frames while the counter
        // stays at the target.
        EXPECT_EQ(traced("cleared").size(), c.cleared ? 1u : 0u);
        EXPECT_EQ(loggedStart("Spawn count "), c.cleared);
    }
}

TEST_F(LevelController, APauseHoldsTheClearedDialogBack) {
    auto& level = start();
    Level1::death_counter = InGamelevleGreen::totalEnemies;
    seconds(1.0);
    level.Pause_button();
    EXPECT_TRUE(active("Hud/Pause"));
    // Time under the pause adds nothing to the wait: 1.0 s before it and 0.9 s after it make 1.9
    // s, still short, and the last 0.2 s reach 2.1 s.
    seconds(10.0);
    EXPECT_FALSE(active("Hud/Cleared"));
    level.Resume_Pause();
    EXPECT_FALSE(active("Hud/Pause"));
    seconds(0.9);
    EXPECT_FALSE(active("Hud/Cleared"));
    seconds(0.2);
    EXPECT_TRUE(active("Hud/Cleared")) << "the rest of the 2 seconds ran after the resume";
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(LevelController, GameOverAtNoHealthAsksForOneVideo) {
    struct Case {
        int health;
        bool over;
    };
    for (const Case c : {Case{1, false}, Case{0, true}, Case{-7, true}}) {
        SCOPED_TRACE(c.health);
        freshGame();
        start();
        frames(1);  // the controller finds the hero's health
        // The video count is compared as a difference, so videos shown during the start do not
        // matter.
        const int videosBefore = videos();
        first<game::PlayerHealth>()->CurrentHealth = c.health;
        frames(1);
        EXPECT_EQ(active("Hud/Over"), c.over);
        EXPECT_EQ(active("Hud/Controls"), !c.over);
        // Health stays at zero or below for all these frames, yet the trace and the video count
        // must show a single game over.
        frames(300);
        EXPECT_EQ(Time::timeScale(), c.over ? 0.0f : 1.0f);
        EXPECT_EQ(traced("gameover").size(), c.over ? 1u : 0u);
        EXPECT_EQ(videos() - videosBefore, c.over ? 1 : 0);
        EXPECT_EQ(InGamelevleGreen::isGameStopped, c.over);
    }
}

TEST_F(LevelController, NoClearedDialogAfterAGameOver) {
    start();
    // The controller needs a frame to find the hero's health before the health is taken away.
    frames(1);
    first<game::PlayerHealth>()->CurrentHealth = 0;
    frames(1);
    Level1::death_counter = InGamelevleGreen::totalEnemies;
    Time::setTimeScale(1.0f);  // even with time running the cleared test stays suspended
    // Longer than the 2 second wait, so a cleared test that was still running would have opened
    // the dialog by now.
    seconds(3.0);
    EXPECT_FALSE(active("Hud/Cleared"));
}

TEST_F(LevelController, NextLevelGoesOnInTheSameScene) {
    // The debug key makes the same advance silently: dialogs, click and ads stay as they are.
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "key N" : "Next_LevelMode");
        freshGame();
        // The stored values make the expected step plain: level 3 with a target of 7 becomes level
        // 4 with a target of 8.
        PlayerPrefs::SetInt("currlevel1", 3);
        PlayerPrefs::SetInt("totalenemies", 7);
        PlayerPrefs::SetInt("AudioToggle", 1);
        auto& level = start();
        // Kept to compare at the end: a reload under the same name would give another scene
        // object.
        const Scene* scene = engine().scenes().activeScene();
        Level1::death_counter = 7;
        seconds(2.1);
        ASSERT_TRUE(active("Hud/Cleared"));
        auto* click = find("Main Camera")->getComponent<AudioSource>();
        const int clicks = click->playCount();
        const int videosBefore = videos();
        if (byKey) {
            // The key is seen in a frame, while Next_LevelMode() acts within the call. Time still
            // stands at 0 here, so the key has to work while the game is stopped.
            engine().input().setKey(KeyCode::N, true);
            frames(1);
        } else {
            level.Next_LevelMode();
        }
        EXPECT_EQ(InGamelevleGreen::totalEnemies, 8);
        EXPECT_EQ(PlayerPrefs::GetInt("totalenemies"), 8);
        // The next level begins with a budget of 4, not the 6 of a freshly loaded level.
        EXPECT_EQ(Level1::SpawnCount, 4);
        // Two templates set this to 2 at the load and the advance takes one off. The value counts
        // from 1, so 1 picks "Brute".
        EXPECT_EQ(Level1::totalEnimiesLenght, 1);
        // A counter left at 7 would carry the old level's kills into the new one.
        EXPECT_EQ(Level1::death_counter, 0);
        EXPECT_EQ(PlayerPrefs::GetInt("currlevel1"), 4);
        EXPECT_EQ(label("Hud/Level"), "LEVEL 4");
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_TRUE(logged("total enmeis 8"));
        EXPECT_EQ(traced("level").back(), (nlohmann::json{{"level", 4}, {"target", 8}}));
        // The key leaves the dialog open even though time runs again.
        EXPECT_EQ(active("Hud/Cleared"), byKey);
        EXPECT_EQ(active("Hud/Cleared/Stars"), byKey);
        EXPECT_EQ(click->playCount() - clicks, byKey ? 0 : 1);
        if (byKey) {
            EXPECT_EQ(videos(), videosBefore);
        }
        // Gives a scene load that was merely requested the frames to take effect before the scenes
        // are compared.
        frames(2);
        EXPECT_EQ(engine().scenes().activeScene(), scene) << "no scene is loaded";
    }
}

TEST_F(LevelController, DressesTheHeroInTheSelectedCharactersTexture) {
    struct Case {
        int index;
        const char* texture;
        bool warned;
    };
    // Two textures in the scene: an index past them keeps the hero's own texture.
    for (const Case c : {Case{0, "kitten_grey", false}, Case{1, "kitten_black", false},
                         Case{2, "kitten_orange", true}, Case{-1, "kitten_orange", true}}) {
        SCOPED_TRACE(c.index);
        freshGame();
        // The order matters: freshGame() sets the index back to 0, and start() reads it when it
        // dresses the hero.
        game::ExampleShopController::currentSelectedCharacterIndex = c.index;
        start();
        EXPECT_EQ(find("Hero/Mesh")->getComponent<Renderer>()->mainTexture->name, c.texture);
        EXPECT_EQ(loggedStart("InGamelevleGreen: no hero texture"), c.warned);
    }
}

TEST_F(LevelController, ResumeHidesTheObjectsItHas) {
    // One hidden object for two cleared ones: the resume hides that one and reports the gap.
    auto& level = start(levelScene(R"(["Hud/Hint"])"));
    level.Pause_button();
    level.Resume_Pause();
    // Resume hides these objects even though the level was never cleared.
    EXPECT_FALSE(active("Hud/Hint"));
    EXPECT_FALSE(active("Hud/Pause"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(loggedStart("InGamelevleGreen: clearedObjectsoff has 1 entries"));

    auto& full = start(levelScene(R"(["Hud/Hint", "Hud/Extra"])"));
    // Called without a pause before it: hiding does not depend on one. With two entries the second
    // object is reached as well.
    full.Resume_Pause();
    EXPECT_FALSE(active("Hud/Extra"));
}

}  // namespace
}  // namespace pounce::testing
