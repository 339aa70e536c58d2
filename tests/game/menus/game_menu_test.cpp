// The game menu, its links and exit, and the canvas remover.
#include <gtest/gtest.h>

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/time.h"
#include "game/menus/destroy_convas.h"
#include "game/menus/game_menu.h"
#include "game_fixture.h"

namespace pounce::testing {
namespace {

using game::GameMenu;

// The panel starts inactive, so a test can tell that the menu opened it. The three links differ,
// so a handler that opened another one's link would fail.
const char* const kMenu = R"({"objects": [
  {"name": "Click", "components": [{"type": "AudioSource"}]},
  {"name": "Menu", "components": [{"type": "GameMenu", "Game_Menu": "Panel", "audio_source": "Click",
     "audioclip": "ui_click", "developerPageUrl": "https://dev.example", "privacyPolicyUrl": "https://privacy.example",
     "otherGameUrl": "https://other.example"}]},
  {"name": "Panel", "active": false}
]})";

class GameMenuTest : public GameFixture {
  protected:
    // The frame after loading runs the menu's start, which shows the panel and sets the time
    // scale. A test that wants another starting time scale must set it before this call.
    GameMenu& open() {
        loadInline(kMenu);
        frames(1);
        return *first<GameMenu>();
    }
    int clicks() { return find("Click")->getComponent<AudioSource>()->playCount(); }
};

TEST_F(GameMenuTest, OpensThePanelWithTimeRunning) {
    Time::setTimeScale(0.0f);
    GameMenu& menu = open();
    EXPECT_TRUE(find("Panel")->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    menu.Settings_btn();
    EXPECT_FALSE(find("Panel")->activeSelf());
    menu.Close_Settings_btn();
    EXPECT_TRUE(find("Panel")->activeSelf());
    // Neither settings handler plays the click, unlike the link handlers in the next test.
    EXPECT_EQ(clicks(), 0);
}

TEST_F(GameMenuTest, LinksComeFromTheSceneAndClick) {
    struct Case {
        void (GameMenu::*handler)();
        const char* link;
    };
    GameMenu& menu = open();
    int n = 0;
    // All three handlers run on the same menu, so the click count is never reset: it must read 1,
    // 2 and 3, one click for each link.
    for (const Case& c : {Case{&GameMenu::More, "https://dev.example"},
                          Case{&GameMenu::Ploicy, "https://privacy.example"},
                          Case{&GameMenu::ORVENDALE, "https://other.example"}}) {
        (menu.*c.handler)();
        EXPECT_EQ(engine().application().lastLink(), c.link);
        EXPECT_EQ(clicks(), ++n);
    }
    menu.Exit();
    EXPECT_TRUE(engine().application().quitRequested());
}

TEST_F(GameMenuTest, PlayLoadsTheWeaponScreenAtOnce) {
    // The menu reference is not kept, since the scene it belongs to is replaced within the next
    // frame.
    open().Play();
    frames(1);
    EXPECT_EQ(engine().scenes().activeSceneName(), "weaponPannel");
}

TEST_F(GameMenuTest, CanvasGoesWhenItsAnimationIsSwitchedOffAndItsObjectSevenSecondsLater) {
    loadInline(R"({"objects": [
      {"name": "Watcher", "components": [{"type": "DestroyConvas", "convas": "Canvas", "anim": "Intro"}]},
      {"name": "Canvas"}, {"name": "Intro", "components": [{"type": "Animation"}]}]})");
    // These frames pass with the animation still enabled, which shows that the canvas is not
    // removed merely because the watcher has started.
    frames(2);
    EXPECT_TRUE(find("Canvas")->activeSelf());
    find("Intro")->getComponent<Animation>()->setEnabled(false);
    frames(1);
    EXPECT_FALSE(find("Canvas")->activeSelf());
    // The two waits bracket the seven seconds: at about 6.8 the watcher must still exist, and at
    // about 7.2 it must be gone. The 0.2 on either side leaves room for the length of single
    // frames.
    seconds(6.8);
    EXPECT_NE(find("Watcher"), nullptr);
    seconds(0.4);
    EXPECT_EQ(find("Watcher"), nullptr);
}

}  // namespace
}  // namespace pounce::testing
