// The sliding rows of the 3D carousel and the flat row: placement, slides, refusals, clicks,
// saving, and rows that the scene got wrong.
#include <gtest/gtest.h>

#include "character_test_support.h"
#include "engine/audio.h"
#include "engine/prefs/preference_store.h"
#include "game/characters/character_selection_controller.h"
#include "game/characters/character_selection_controller_2d.h"

namespace pounce::testing {
namespace {

using game::CharacterRow;
using game::CharacterSelectionController;
using game::CharacterSelectionController2D;

// Opens rows of kittens in small scenes, scrolls them and checks where each kitten stands, which
// one is selected, and what clicks or changes its button. An accepted scroll takes lockMovement
// and holds it until the slide ends, so tests run slide before the next scroll unless they want a
// refusal. Saved indexes and the Sound setting live in the preferences; the index is read when the
// row starts and so must be set before open. The same helpers serve the 3D row and the flat one.
class Carousel : public CharacterFixture {
  protected:
    // The component name in the scene is derived from T, so the row built and the row looked up
    // cannot differ. Text in extra is spliced in after other fields and therefore begins with its
    // own comma. The frame lets the row place its kittens before the reference is returned.
    template <class T = CharacterSelectionController>
    T& open(int count, const std::string& extra = "") {
        const std::string type = std::is_same_v<T, CharacterSelectionController>
                                     ? "CharacterSelectionController"
                                     : "CharacterSelectionController2D";
        loadInline("{\"objects\": [" + rowObjects(type, count, extra) + "]}");
        frames(1);
        return *first<T>();
    }
    int clicks() { return find("Main Camera")->getComponent<AudioSource>()->playCount(); }
    // Runs frames until the slide is over (the lock released), at most `limit`.
    int slide(CharacterRow& row, int limit = 1000) {
        // Returns the frames it ran, 0 if no slide was under way. The limit ends the loop even if
        // the lock is never released.
        int n = 0;
        while (row.lockMovement && n < limit) {
            frames(1);
            ++n;
        }
        return n;
    }
};

TEST_F(Carousel, TheSavedIndexStandsAtTheCentrePulledForwardAndSpinning) {
    engine().prefs().SetInt("SelectedIndex", 2);
    auto& row = open(5);
    EXPECT_EQ(row.currentIndex, 2);
    EXPECT_EQ(row.selectedObject, find("Row/K2"));
    // The kittens stand 4 apart with the saved index at 0, so x is (i - 2) * 4: K0 lands at -8 and
    // K4 at 8. Only the centre one is also pulled forward, to z = -4.
    const float xs[] = {-8, -4, 0, 4, 8};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(at("Row/K" + std::to_string(i)), glm::vec3(xs[i], 0, i == 2 ? -4 : 0));
    EXPECT_EQ(at("ViewCamera"), glm::vec3(0, 1.5f, -10));
    EXPECT_EQ(row.maxLeft, -20.0f);
    EXPECT_EQ(row.maxRight, 20.0f);
    EXPECT_EQ(row.moveLeft, glm::vec3(-4, 0, 0));
    EXPECT_EQ(row.moveForward, glm::vec3(0, 0, -4));
    const float before = find("Row/K2")->transform().eulerAngles().y;
    seconds(1.0);
    // The centre kitten turns 50 degrees a second; the tolerance covers the last frame's share of
    // the turn.
    EXPECT_NEAR(find("Row/K2")->transform().eulerAngles().y - before, 50.0f, 0.5f);
    EXPECT_EQ(find("Row/K1")->transform().eulerAngles().y, 0.0f) << "only the centre spins";
}

TEST_F(Carousel, AScrollSlidesTheRowOverItsDurationWithOneClickAndRefusesPressesMeanwhile) {
    engine().prefs().SetInt("SelectedIndex", 2);
    engine().prefs().SetInt("Sound", 1);
    auto& row = open(5);
    row.ScrollRight();
    EXPECT_TRUE(row.lockMovement);
    EXPECT_EQ(clicks(), 1);
    frames(1);
    EXPECT_EQ(row.currentIndex, 3) << "the arriving kitten is selected from the first frame";
    // A press during the slide is refused even with neighbours on both sides: the buttons
    // swap, nothing clicks.
    row.ScrollLeft();
    // A refused scroll hides the button of its own direction and shows the other one, so the two
    // refusals in a row leave the buttons in opposite states.
    EXPECT_FALSE(active("Ui/Left"));
    EXPECT_TRUE(active("Ui/Right"));
    row.ScrollRight();
    EXPECT_TRUE(active("Ui/Left"));
    EXPECT_FALSE(active("Ui/Right"));
    EXPECT_EQ(clicks(), 1);
    const int framesLeft = slide(row);
    // One frame of the slide ran before the count began, hence the + 1. At 60 frames a second two
    // seconds are 120 frames, and 2.5 frames either way are accepted.
    EXPECT_NEAR((framesLeft + 1) / 60.0, 2.0, 2.5 / 60.0) << "about 2 s of frames";
    EXPECT_EQ(at("Row/K3"), glm::vec3(0, 0, -4));
    EXPECT_EQ(at("Row/K2"), glm::vec3(-4, 0, 0));
    // Index 3 is now at the centre, so K0 stands at (0 - 3) * 4 = -12.
    EXPECT_EQ(at("Row/K0"), glm::vec3(-12, 0, 0));

    // An accepted scroll changes neither button.
    row.ScrollLeft();
    EXPECT_TRUE(active("Ui/Left"));
    EXPECT_FALSE(active("Ui/Right"));
    EXPECT_EQ(clicks(), 2);
    slide(row);
    EXPECT_EQ(row.currentIndex, 2);
}

TEST_F(Carousel, TheEndsRefuseWithTheButtonSwapAndNoClick) {
    engine().prefs().SetInt("Sound", 1);
    auto& row = open(3);
    EXPECT_TRUE(row.scrollRight) << "the first kitten never reaches maxLeft";
    row.ScrollLeft();
    EXPECT_FALSE(row.lockMovement);
    EXPECT_FALSE(active("Ui/Left"));
    EXPECT_TRUE(active("Ui/Right"));
    EXPECT_EQ(clicks(), 0);
    for (int i = 0; i < 2; ++i) {
        row.ScrollRight();
        slide(row);
        frames(1);
    }
    EXPECT_EQ(row.currentIndex, 2);
    row.ScrollRight();
    EXPECT_FALSE(row.lockMovement);
    EXPECT_TRUE(active("Ui/Left"));
    EXPECT_FALSE(active("Ui/Right"));
    // Just the two accepted scrolls clicked; the refusals at either end added nothing.
    EXPECT_EQ(clicks(), 2);
}

TEST_F(Carousel, ArrowKeysScrollAndAnAbsentSoundKeyIsSilent) {
    auto& row = open(3);
    // The key is down for a single frame, so it stands for one press and one slide.
    engine().input().setKey(KeyCode::RightArrow, true);
    frames(1);
    engine().input().setKey(KeyCode::RightArrow, false);
    EXPECT_TRUE(row.lockMovement);
    slide(row);
    frames(1);
    EXPECT_EQ(row.currentIndex, 1);
    engine().input().setKey(KeyCode::LeftArrow, true);
    frames(1);
    engine().input().setKey(KeyCode::LeftArrow, false);
    slide(row);
    frames(1);
    EXPECT_EQ(row.currentIndex, 0);
    // Both slides were accepted, yet nothing played, because Sound was never written to the
    // preferences.
    EXPECT_EQ(clicks(), 0);
}

TEST_F(Carousel, SlidesLandOnTheRowsGridWhateverTheSpacing) {
    // 0.1 and 0.3 have no exact float: summed positions drift off the grid, and a kitten that
    // never reaches exactly x = 0 is never selected.
    for (const char* spacing : {"0.1", "0.3", "2.2", "4"}) {
        SCOPED_TRACE(spacing);
        // Each spacing gets a fresh start, so the saved index has to be written again after it.
        restart();
        engine().prefs().SetInt("SelectedIndex", 3);
        auto& row = open(7, std::string(R"(, "m_Spacing": )") + spacing);
        EXPECT_EQ(row.currentIndex, 3);
        int expected = 3;
        // Starting at 3, the moves go up to 6, down to 0 and back to 3. That touches both ends of
        // the seven kittens and strings twelve slides together, enough for small position errors
        // to add up.
        const int moves[] = {+1, +1, +1, -1, -1, -1, -1, -1, -1, +1, +1, +1};
        for (const int m : moves) {
            m > 0 ? row.ScrollRight() : row.ScrollLeft();
            slide(row);
            frames(1);
            expected += m;
            ASSERT_EQ(row.currentIndex, expected);
            // Compared exactly on purpose, because a kitten is selected only when its x is exactly
            // 0.
            EXPECT_EQ(at("Row/K" + std::to_string(expected)), glm::vec3(0, 0, -4));
        }
    }
}

TEST_F(Carousel, AZeroDurationSlidesAtOnceAndAPausedSlideWaits) {
    // Despite its name, m_MovementSpeed acts as the slide's duration: at 0 the slide completes
    // even while game time stands still.
    auto& row = open(3, R"(, "m_MovementSpeed": 0)");
    Time::setTimeScale(0.0f);
    row.ScrollRight();
    frames(2);
    EXPECT_FALSE(row.lockMovement);
    EXPECT_EQ(row.currentIndex, 1);
    EXPECT_EQ(at("Row/K1"), glm::vec3(0, 0, -4));
    EXPECT_EQ(at("Row/K0"), glm::vec3(-4, 0, 0));

    // The time scale is still 0 here, so this row, with its usual duration, takes the lock but
    // makes no progress until the scale returns to 1.
    auto& slow = open(3);
    slow.ScrollRight();
    frames(30);
    const glm::vec3 paused = at("Row/K1");
    EXPECT_TRUE(slow.lockMovement);
    EXPECT_GT(paused.x, 0.0f);
    // At 60 frames a second this is five seconds, far longer than a slide lasts when time runs.
    frames(300);
    EXPECT_EQ(at("Row/K1"), paused) << "a slide runs in game time";
    Time::setTimeScale(1.0f);
    slide(slow);
    EXPECT_EQ(at("Row/K1"), glm::vec3(0, 0, -4));
}

TEST_F(Carousel, ASavedIndexOutsideTheRowSelectsNothingAndIsNotSavedBack) {
    // Six kittens have indexes 0 to 5, so 9 fits none of them. With nothing selected, saving
    // leaves the stored 9 alone.
    engine().prefs().SetInt("SelectedIndex", 9);
    auto& row = open(6);
    EXPECT_EQ(row.currentIndex, -1);
    EXPECT_EQ(row.selectedObject, nullptr);
    EXPECT_TRUE(loggedStart("CharacterSelectionController: the saved index 9 is outside"));
    row.SaveSelection();
    EXPECT_EQ(engine().prefs().GetInt("SelectedIndex"), 9);
    EXPECT_EQ(row.savedIndex, 9);
}

TEST_F(Carousel, ARowTheSceneGotWrongNeverCrashesOrLocks) {
    // No kittens: nothing to slide, so no scroll may take the lock nobody would release.
    auto& empty = open(0);
    empty.ScrollRight();
    empty.ScrollLeft();
    frames(3);
    EXPECT_FALSE(empty.lockMovement);
    EXPECT_EQ(empty.currentIndex, -1);
    EXPECT_EQ(empty.GetObjectAtIndex(0), nullptr);
    EXPECT_TRUE(loggedStart("CharacterSelectionController: m_Characters is empty"));

    // Unset buttons, camera and click source, and an unset kitten in the middle.
    engine().prefs().SetInt("Sound", 1);
    // A starts at 0 and C at 8, with the unset entry keeping its slot at 4. One scroll to the
    // right moves A to -4 and C to 4 and brings the empty slot to the centre, so no kitten arrives
    // and the index stays at 0.
    loadInline(
        R"({"objects": [{"name": "Row", "components": [{"type": "CharacterSelectionController",
        "m_Characters": ["Row/A", null, "Row/C"]}], "children": [{"name": "A"}, {"name": "C"}]}]})");
    frames(1);
    auto& row = *first<CharacterSelectionController>();
    row.ScrollLeft();  // refused at 0: no buttons to swap
    row.ScrollRight();
    slide(row);
    frames(1);
    EXPECT_EQ(at("Row/C"), glm::vec3(4, 0, 0));
    EXPECT_EQ(at("Row/A"), glm::vec3(-4, 0, 0));
    EXPECT_EQ(row.currentIndex, 0) << "nobody arrived in the unset kitten's slot";
    EXPECT_TRUE(loggedStart("CharacterSelectionController: m_Characters[1] is not set"));
    EXPECT_TRUE(loggedStart("CharacterSelectionController: LeftBtn or RightBtn is not set"));
    EXPECT_TRUE(loggedStart("CharacterSelectionController: audio_source is not set"));
    EXPECT_TRUE(loggedStart("CharacterSelectionController: m_CharacterViewCamera is not set"));
}

TEST_F(Carousel, TheFlatRowSlidesSilentlyWithoutSpinOrButtonsAndSavesUnderItsOwnKey) {
    engine().prefs().SetInt("Sound", 1);
    // Stored under the 3D row's key as a decoy: the flat row must neither start from it nor
    // overwrite it when saving.
    engine().prefs().SetInt("SelectedIndex", 2);
    auto& row = open<CharacterSelectionController2D>(4);
    EXPECT_EQ(row.currentIndex, 0) << "the flat row reads SelectedIndex2D";
    EXPECT_EQ(at("ViewCamera"), glm::vec3(0, 0, -10));
    row.ScrollLeft();
    frames(1);
    // Refused at the first kitten like the 3D row, but here both buttons stay as they were.
    EXPECT_FALSE(row.lockMovement);
    EXPECT_TRUE(active("Ui/Left"));
    EXPECT_TRUE(active("Ui/Right"));
    EXPECT_EQ(at("Row/K0"), glm::vec3(0, 0, -4));
    row.ScrollRight();
    slide(row);
    // One more second at the centre, in which the 3D row's kitten would have turned by about 50
    // degrees.
    frames(60);
    EXPECT_EQ(row.currentIndex, 1);
    EXPECT_EQ(find("Row/K1")->transform().eulerAngles().y, 0.0f);
    EXPECT_EQ(clicks(), 0);
    row.SaveSelection();
    EXPECT_EQ(engine().prefs().GetInt("SelectedIndex2D"), 1);
    EXPECT_EQ(engine().prefs().GetInt("SelectedIndex"), 2);
}

}  // namespace
}  // namespace pounce::testing
