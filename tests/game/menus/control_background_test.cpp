// The main menu: first frame, switches, map buttons and the map choice.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "game/menus/control_background.h"
#include "game_fixture.h"
#include "kits/ui_anim/ui_panel_anim.h"

namespace pounce::testing {
namespace {

using game::ControlBackground;

// The menu's own pieces, without the project's panels and buttons around them.
const char* const kMenu = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "AudioSource"}]},
  {"name": "adds", "components": [{"type": "adsManager", "VexaGameId": "1234567"}]},
  {"name": "Music", "components": [{"type": "AudioSource", "clip": "menu_music", "loop": true}]},
  {"name": "Menu", "components": [{"type": "ControlBackground", "score_text": "Coins",
     "menuAnims": ["Main", "Top"], "setting_pannel_anim": "Settings", "audioclip": "ui_click",
     "musicBk": "Music", "musicOnTogglebtn": "MusicToggle", "MusicOn": "MusicOn", "MusicOff": "MusicOff",
     "SoundOnTogglebtn": "SoundToggle", "SoundOn": "SoundOn", "SoundOff": "SoundOff"}]},
  {"name": "Coins", "components": [{"type": "Text", "text": "?"}]},
  {"name": "Main", "components": [{"type": "UIPanelAnim", "inDuration": 0, "outDuration": 0}]},
  {"name": "Top", "components": [{"type": "UIPanelAnim", "inDuration": 0, "outDuration": 0}]},
  {"name": "Settings", "components": [{"type": "UIPanelAnim", "inDuration": 0, "outDuration": 0}]},
  {"name": "MusicToggle", "components": [{"type": "Toggle", "onValueChanged": [
     {"target": "Menu", "component": "ControlBackground", "handler": "MusicOn_toggle"}]}]},
  {"name": "SoundToggle", "components": [{"type": "Toggle", "onValueChanged": [
     {"target": "Menu", "component": "ControlBackground", "handler": "SoundOn_toggle"}]}]},
  {"name": "MusicOn"}, {"name": "MusicOff"}, {"name": "SoundOn"}, {"name": "SoundOff"}
]})";

// Each test prepares the preferences, time scale or map choice it depends on, opens the menu, then
// reads the result through these helpers.
class ControlBackgroundTest : public GameFixture {
  protected:
    // Runs one frame after loading, so the menu returned has already done its first-frame setup.
    // Stored values that the setup reads must be written before this call, while a map choice a
    // test wants to keep must be set after it, because creating the menu clears it.
    ControlBackground& open() {
        loadInline(kMenu, "Main Menu");
        frames(1);
        return *first<ControlBackground>();
    }
    // Reads the object's own flag, not that of its parents. The path must name an object of the
    // scene, since the result of the search is dereferenced unchecked.
    bool active(const char* path) { return find(path)->activeSelf(); }
    // The source that the menu's clicks play on. The music has a source of its own, so play counts
    // taken here are not disturbed by it.
    AudioSource& camera() { return *find("Main Camera")->getComponent<AudioSource>(); }
    // Ads shown from now on; shared, so the count outlives neither the engine nor the test.
    std::shared_ptr<int> adsShown() {
        auto n = std::make_shared<int>(0);
        // The listener belongs to the engine of this moment, so a test that calls restart() has to
        // ask for the count afterwards. The comparison adds 1 for an "ad.show" event and 0 for any
        // other kind.
        engine().trace().addListener(
            [n](const std::string& kind, const nlohmann::json&) { *n += kind == "ad.show"; });
        return n;
    }
    // Counts whole lines that are equal, not lines containing the text, so an expected 1 also
    // rules out the message being written twice.
    std::size_t logged(const std::string& line) {
        std::size_t n = 0;
        for (const auto& l : engine().log().lines())
            n += l == line;
        return n;
    }
};

TEST_F(ControlBackgroundTest, FirstFrameShowsTheStoredState) {
    struct Case {
        int music, sound;
    };
    // Only 1 counts as on: the last case stores 2 for both switches and expects both off, with the
    // MusicOff and SoundOff objects showing. The mixed pairs would reveal one switch reading the
    // other's key.
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{0, 1}, Case{1, 1}, Case{2, 2}}) {
        restart();
        engine().prefs().SetInt("Music", c.music);
        engine().prefs().SetInt("Sound", c.sound);
        engine().prefs().SetInt("coins", 250);
        // Time is stopped before the menu opens, so the scale of 1 expected below can only come
        // from the menu's own start.
        Time::setTimeScale(0.0f);
        ControlBackground& menu = open();
        const bool musicOn = c.music == 1, soundOn = c.sound == 1;
        SCOPED_TRACE(::testing::Message() << "Music " << c.music << ", Sound " << c.sound);
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_EQ(find("Coins")->getComponent<Text>()->text, "250");
        EXPECT_EQ(find("Music")->getComponent<AudioSource>()->isPlaying(), musicOn);
        EXPECT_EQ(menu.musicOnTogglebtn->isOn(), musicOn);
        EXPECT_EQ(active("MusicOn"), musicOn);
        EXPECT_EQ(active("MusicOff"), !musicOn);
        EXPECT_EQ(menu.SoundOnTogglebtn->isOn(), soundOn);
        EXPECT_EQ(active("SoundOn"), soundOn);
        EXPECT_EQ(active("SoundOff"), !soundOn);
        // The scene gives the menu no audio_source, so it has to have found the main camera's by
        // itself.
        EXPECT_EQ(menu.audio_source, &camera());
        EXPECT_EQ(logged("Music status: " + std::to_string(c.music)), 1u);
        EXPECT_EQ(logged("Sound status: " + std::to_string(c.sound)), 1u);
        // Showing the stored switches is not a press: no click, nothing saved again.
        EXPECT_EQ(camera().playCount(), 0);
        EXPECT_TRUE(active("Main"));
        EXPECT_FALSE(active("Settings"));
    }
}

TEST_F(ControlBackgroundTest, CreationClearsTheMapChoice) {
    // The choice is static and outlives a scene, so a true left from an earlier visit would
    // otherwise carry over into the new menu.
    ControlBackground::isDryScene = true;
    open();
    EXPECT_FALSE(ControlBackground::isDryScene);
}

TEST_F(ControlBackgroundTest, SoundSwitchClicksOnlyWhenTurnedOn) {
    ControlBackground& menu = open();
    // Setting the toggle reaches SoundOn_toggle through the onValueChanged entry in the scene, so
    // this covers the wiring as well as the handler.
    menu.SoundOnTogglebtn->setIsOn(true);
    EXPECT_TRUE(camera().isPlaying());
    EXPECT_EQ(camera().clip, menu.audioclip);
    EXPECT_EQ(engine().prefs().GetInt("Sound"), 1);
    seconds(0.5);
    menu.SoundOnTogglebtn->setIsOn(false);
    EXPECT_FALSE(camera().isPlaying());
    // Still the one play from switching on: turning the sound off adds no click.
    EXPECT_EQ(camera().playCount(), 1);
    EXPECT_EQ(engine().prefs().GetInt("Sound"), 0);
    EXPECT_TRUE(active("SoundOff"));
}

TEST_F(ControlBackgroundTest, SecondMapButtonLoadsFromLevelTenOn) {
    struct Case {
        int currlevel;
        bool loads;
    };
    // The limit lies between 9, which is refused, and 10, which loads.
    for (const Case c : {Case{0, false}, Case{-1, false}, Case{9, false}, Case{10, true},
                         Case{11, true}, Case{100, true}}) {
        restart();
        SCOPED_TRACE(::testing::Message() << "currlevel1 " << c.currlevel);
        engine().prefs().SetInt("currlevel1", c.currlevel);
        const auto adsAsked = adsShown();
        ControlBackground& menu = open();
        // Starting from true tells the two outcomes apart: at level 10 the false passed below is
        // stored, while at level 9 the call leaves true in place and the Main panel open.
        ControlBackground::isDryScene = true;
        menu.weaponSceneLoadDry(false);
        EXPECT_EQ(*adsAsked, 1) << "the ad is asked for, loaded or not";
        EXPECT_EQ(ControlBackground::isDryScene, !c.loads) << "untouched unless it loads";
        EXPECT_EQ(active("Main"), !c.loads);
        // Gives a requested load time to finish, and in the refused cases gives an unwanted one
        // time to show.
        frames(30);
        EXPECT_EQ(engine().scenes().activeSceneName(), c.loads ? "LevelSelector 2" : "Main Menu");
    }
}

TEST_F(ControlBackgroundTest, FirstMapButtonAlwaysLoadsTheFirstSelector) {
    // Level 10 would also open the second map, so arriving at "LevelSelector 1" shows that the
    // argument picks the selector, not the progress.
    engine().prefs().SetInt("currlevel1", 10);
    ControlBackground& menu = open();
    menu.weaponSceneLoadDry(true);
    EXPECT_TRUE(ControlBackground::isDryScene);
    // Checked before any frame runs: the panels close and the choice is stored within the call,
    // ahead of the scene change.
    EXPECT_FALSE(active("Main"));
    EXPECT_FALSE(active("Top"));
    frames(30);
    EXPECT_EQ(engine().scenes().activeSceneName(), "LevelSelector 1");
    EXPECT_TRUE(ControlBackground::isDryScene) << "kept for the weapon screen";
}

TEST_F(ControlBackgroundTest, NamedMapButtonLoadsItsSceneWithoutAnAd) {
    // Counting starts before the menu opens, so an ad shown by its start would fail the test too.
    const auto adsAsked = adsShown();
    ControlBackground& menu = open();
    ControlBackground::isDryScene = true;
    menu.weaponSceneLoadSnowGreen("Game menu");
    EXPECT_FALSE(ControlBackground::isDryScene);
    frames(30);
    EXPECT_EQ(engine().scenes().activeSceneName(), "Game menu");
    EXPECT_EQ(*adsAsked, 0);
}

// The panels in this scene have in and out durations of 0, which lets their state be checked
// straight after each call without running frames.
TEST_F(ControlBackgroundTest, PanelsAndQuit) {
    ControlBackground& menu = open();
    menu.OpenSettings();
    EXPECT_FALSE(active("Main"));
    EXPECT_TRUE(active("Settings"));
    menu.closeSettings();
    EXPECT_TRUE(active("Main"));
    EXPECT_FALSE(active("Settings"));
    menu.StartGame();
    EXPECT_FALSE(active("Main"));
    EXPECT_EQ(engine().scenes().activeSceneName(), "Main Menu") << "loads nothing";
    menu.CloseScenePannel();
    EXPECT_TRUE(active("Main"));
    menu.QuitGAme();
    EXPECT_FALSE(active("Top"));
    menu.QuitNo();
    EXPECT_TRUE(active("Top"));
    // Opening and declining the quit question must leave the request unset; only QuitYes raises
    // it. The request is a flag on the application, so the test can read it and carry on.
    EXPECT_FALSE(engine().application().quitRequested());
    menu.QuitYes();
    EXPECT_TRUE(engine().application().quitRequested());
}

}  // namespace
}  // namespace pounce::testing
