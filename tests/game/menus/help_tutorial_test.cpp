// The help dialog: shown until dismissed for good, and its figure's steps.
#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/time.h"
#include "game/menus/help_tutorial.h"
#include "game_fixture.h"

namespace pounce::testing {
namespace {

using game::HelpTutorial;

// Neighbouring waypoints are 2 units apart and the speed is 2, so each step takes one second. The
// Help object has no position of its own, which lets a test see it being placed on W0.
const char* const kHelp = R"({"objects": [
  {"name": "W0", "position": [1, 0, 0]}, {"name": "W1", "position": [3, 0, 0]},
  {"name": "W2", "position": [3, 2, 0]},
  {"name": "Help", "components": [{"type": "HelpTutorial", "waypoints": ["W0", "W1", "W2"],
     "m_speed": 2, "player1": "Figure", "Help_dialog": "Dialog"}]},
  {"name": "Figure", "position": [1, 0, 0]},
  {"name": "Dialog"}
]})";

class HelpTutorialTest : public GameFixture {
  protected:
    // NeverShow has to be stored before this call, because the first frame decides whether the
    // dialog opens and time stops.
    HelpTutorial& open() {
        loadInline(kHelp);
        frames(1);
        return *first<HelpTutorial>();
    }
    // The key is held for one frame and then released for one, so a following call counts as a new
    // press and not as the same key still held.
    void pressA() {
        engine().input().setKey(KeyCode::A, true);
        frames(1);
        engine().input().setKey(KeyCode::A, false);
        frames(1);
    }
    glm::vec3 figure() { return find("Figure")->transform().position(); }
};

TEST_F(HelpTutorialTest, NeverShowIsTheOnlyWordThatKeepsItClosed) {
    struct Case {
        const char* stored;  // null: absent
        bool shown;
    };
    // The comparison is exact: lower-case "help" and an empty text both still show the dialog.
    // Showing it also stops time, so the two expectations go together.
    for (const Case c :
         {Case{nullptr, true}, Case{"HELP", false}, Case{"help", true}, Case{"", true}}) {
        restart();
        if (c.stored) engine().prefs().SetString("NeverShow", c.stored);
        open();
        SCOPED_TRACE(c.stored ? c.stored : "(absent)");
        EXPECT_EQ(find("Dialog")->activeSelf(), c.shown);
        EXPECT_EQ(Time::timeScale(), c.shown ? 0.0f : 1.0f);
        // The move to the first waypoint happens in every case, whether the dialog is shown or
        // not.
        EXPECT_EQ(find("Help")->transform().position(), glm::vec3(1, 0, 0));
    }
}

TEST_F(HelpTutorialTest, StepsOncePerPressWhenTheLastStepHasEnded) {
    // This keeps the dialog closed and so lets time run; with it open the time scale would be 0
    // and the figure would never arrive.
    engine().prefs().SetString("NeverShow", "HELP");
    HelpTutorial& help = open();
    pressA();
    EXPECT_EQ(help.i, 1);
    EXPECT_TRUE(help.moving);
    pressA();  // under way: ignored
    EXPECT_EQ(help.i, 1);
    seconds(1.1);  // 2 units at 2 per second
    EXPECT_EQ(figure(), glm::vec3(3, 0, 0));
    EXPECT_FALSE(help.moving) << "the tween's completion ends the step";
    pressA();
    seconds(1.1);
    EXPECT_EQ(help.i, 2);
    EXPECT_EQ(figure(), glm::vec3(3, 2, 0));
    pressA();  // the last waypoint: nothing more
    EXPECT_EQ(help.i, 2);
    EXPECT_FALSE(help.moving);
}

TEST_F(HelpTutorialTest, TheFigureWaitsWhileTheOpenHelpFreezesTime) {
    HelpTutorial& help = open();
    // The press is accepted while time is stopped, but the figure does not move during the two
    // seconds that follow. The step stays pending, and once NverShow() restores the time scale it
    // finishes within 1.1 seconds without another press.
    pressA();
    seconds(2.0);
    EXPECT_EQ(figure(), glm::vec3(1, 0, 0));
    help.NverShow();
    EXPECT_EQ(engine().prefs().GetString("NeverShow"), "HELP");
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(find("Dialog")->activeSelf()) << "the dialog itself stays";
    seconds(1.1);
    EXPECT_EQ(figure(), glm::vec3(3, 0, 0));
}

TEST_F(HelpTutorialTest, ExitClosesAndFreesTheNextStep) {
    HelpTutorial& help = open();
    pressA();
    // The step is still under way here. Exit_btn() has to clear moving, or the next press would be
    // ignored as it is in the test above.
    help.Exit_btn();
    EXPECT_FALSE(help.moving);
    EXPECT_FALSE(find("Dialog")->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    pressA();
    EXPECT_EQ(help.i, 2);
}

TEST_F(HelpTutorialTest, NothingToMoveDoesNotLockTheSteps) {
    HelpTutorial& help = open();
    // With no figure there is no tween whose completion could clear moving, so the flag must not
    // be left set or later presses would be ignored for good.
    help.player1 = nullptr;
    pressA();
    EXPECT_EQ(help.i, 1);
    EXPECT_FALSE(help.moving);
}

}  // namespace
}  // namespace pounce::testing
