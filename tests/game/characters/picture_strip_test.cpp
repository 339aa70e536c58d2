// The strip of character pictures: the nearest picture to the centre marker, the glide, drags,
// and unlocking under NAME_unlock.
#include <gtest/gtest.h>

#include "character_test_support.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui.h"
#include "game/characters/character_selector_2d_crossy.h"
#include "game/characters/selectable_character.h"

namespace pounce::testing {
namespace {

using game::CharacterSelector_2D_Crossy;
using game::SelectableCharacter;

// Pictures 200 apart in the strip; the centre marker at x = 0.
std::string stripScene(
    const std::string& pictures = R"(
      {"name": "Cat", "position": [0, 0, 0],
       "components": [{"type": "Image"}, {"type": "SelectableCharacter", "m_CharacterName": "Cat"}]},
      {"name": "Dog", "position": [200, 0, 0],
       "components": [{"type": "Image"}, {"type": "SelectableCharacter", "m_CharacterName": "Dog"}]},
      {"name": "Owl", "position": [400, 0, 0],
       "components": [{"type": "Image"}, {"type": "SelectableCharacter", "m_CharacterName": "Owl"}]})",
    const std::string& list = R"(["Strip/Panel/Cat", "Strip/Panel/Dog", "Strip/Panel/Owl"])") {
    // The literal is cut in two places so that a test can swap the pictures and the m_Characters
    // list together. Each path in the list must match a picture's name under Strip/Panel, since
    // the selector finds its pictures through those paths. The DragArea reaches the selector by
    // handler name, so StartDrag and EndDrag have to be spelled exactly as they are registered.
    return R"({"objects": [
      {"name": "Strip", "components": [{"type": "CharacterSelector_2D_Crossy",
         "m_ScrollPanel": "Strip/Panel", "m_Center": "Strip/Center", "m_CharacterNameText": "Strip/Name",
         "m_Characters": )" +
           list + R"(},
        {"type": "DragArea", "content": "Strip/Panel",
         "onBeginDrag": [{"target": "Strip", "component": "CharacterSelector_2D_Crossy", "handler": "StartDrag"}],
         "onEndDrag": [{"target": "Strip", "component": "CharacterSelector_2D_Crossy", "handler": "EndDrag"}]}],
       "children": [
         {"name": "Center", "components": [{"type": "RectTransform"}]},
         {"name": "Name", "components": [{"type": "Text"}]},
         {"name": "Panel", "components": [{"type": "RectTransform"}], "children": [)" +
           pictures + "]}]}]}";
}

class PictureStrip : public CharacterFixture {
  protected:
    // The single frame lets the components start and the first selection settle before a test
    // looks at them. Take a new reference from each call, because the component belongs to the
    // scene just loaded.
    CharacterSelector_2D_Crossy& open(const std::string& scene = stripScene()) {
        loadInline(scene);
        frames(1);
        return *first<CharacterSelector_2D_Crossy>();
    }
    DragArea& drag() { return *find("Strip")->getComponent<DragArea>(); }
    // The panel's local x is what the glide moves. Picture i sits at panelX() + 200 * i relative
    // to the marker in the default scene.
    float panelX() { return find("Strip/Panel")->transform().localPosition().x; }
    std::string name() { return find("Strip/Name")->getComponent<Text>()->text; }
    glm::vec3 scale(const std::string& p) { return find(p)->transform().localScale(); }
    glm::vec4 tint(const std::string& p) { return find(p)->getComponent<Image>()->color; }
};

TEST_F(PictureStrip, TheNearestPictureIsSelectedAndATieGoesToTheHigherIndex) {
    auto& strip = open();
    EXPECT_EQ(strip.imageLength, 3);
    EXPECT_EQ(strip.characters.size(), 3u);
    EXPECT_EQ(strip.selectedCharacter, 0);
    EXPECT_EQ(name(), "Cat");
    EXPECT_EQ(scale("Strip/Panel/Cat"), glm::vec3(2, 2, 1));
    struct Case {
        float panel;
        int selected;
    };
    // Drags hold the glide, so each position is seen as it is.
    drag().BeginDrag();
    // Each case follows from the picture positions. At -100 Cat is at -100 and Dog at 100, a tie
    // that goes to 1; at -99 the distances are 99 and 101, so Cat keeps it. At -300 Dog and Owl
    // tie and 2 wins. At -900 and 500 the whole strip lies to one side of the marker, and the end
    // picture is still chosen.
    for (const Case c : {Case{-100, 1}, Case{-99, 0}, Case{-101, 1}, Case{-300, 2}, Case{-250, 1},
                         Case{-900, 2}, Case{500, 0}}) {
        SCOPED_TRACE(c.panel);
        find("Strip/Panel")->getComponent<RectTransform>()->setAnchoredPosition({c.panel, 0, 0});
        frames(1);
        EXPECT_EQ(strip.selectedCharacter, c.selected);
        // An unchanged x proves that no glide ran in the frame; otherwise the next case would be
        // measured from a shifted panel.
        EXPECT_EQ(panelX(), c.panel);
    }
    // These read the state left by the last case, panel at 500. distReposition keeps the sign,
    // while distances holds its absolute value for the nearest-picture comparison.
    EXPECT_EQ(strip.distReposition[1], -700.0f);  // centre 0 - picture (500 + 200)
    EXPECT_EQ(strip.distances[1], 700.0f);
}

TEST_F(PictureStrip, ADragHoldsTheGlideTheSizesAndTheNameUntilItEnds) {
    auto& strip = open();
    // This leaves Cat at -230, Dog at -30 and Owl at 170, so Dog is nearest. DragX begins the drag
    // but does not end it.
    drag().DragX(-230);
    EXPECT_TRUE(strip.isDragging);
    frames(10);
    // The selection follows the panel during a drag, but the name and sizes wait for the release.
    // Code that reads them mid-drag sees the previous character.
    EXPECT_EQ(strip.selectedCharacter, 1);
    EXPECT_EQ(panelX(), -230.0f);
    EXPECT_EQ(name(), "Cat");
    EXPECT_EQ(scale("Strip/Panel/Cat"), glm::vec3(2, 2, 1));
    EXPECT_EQ(scale("Strip/Panel/Dog"), glm::vec3(1, 1, 1));

    drag().EndDrag();
    frames(1);
    EXPECT_EQ(name(), "Dog");
    EXPECT_EQ(scale("Strip/Panel/Cat"), glm::vec3(1, 1, 1));
    EXPECT_EQ(scale("Strip/Panel/Dog"), glm::vec3(2, 2, 1));
    // Each frame closes 5 x frame time of the gap to -200.
    const float f = 5.0f / 60.0f;
    // The gap is 30, so the first free frame moves 30 * 5 / 60 = 2.5 and the panel stands at
    // -227.5.
    EXPECT_NEAR(panelX(), -230.0f + 30.0f * f, 1e-3f);
    // Each frame leaves 11/12 of the gap, so the glide approaches -200 without a fixed end time.
    // After some 180 more frames the rest is far below the tolerance.
    seconds(3.0);
    EXPECT_NEAR(panelX(), -200.0f, 0.01f);
    EXPECT_EQ(strip.selectedCharacter, 1);
}

TEST_F(PictureStrip, SelectUnlocksTheCentredCharacterForGood) {
    const std::string path = ::testing::TempDir() + "pounce_strip_unlock_test.db";
    // A file left by an interrupted run could hold Dog_unlock already and spoil the locked check
    // below.
    std::remove(path.c_str());
    restart(path);
    auto& strip = open();
    EXPECT_EQ(tint("Strip/Panel/Dog"), glm::vec4(0, 0, 0, 1));
    drag().DragX(-200);
    drag().EndDrag();
    // The frame lets the selection catch up with the drag. Without it SelectCurrentCharacter could
    // still act on Cat.
    frames(1);
    strip.SelectCurrentCharacter();
    EXPECT_EQ(engine().prefs().GetInt("Dog_unlock"), 1);
    EXPECT_EQ(tint("Strip/Panel/Dog"), glm::vec4(1, 1, 1, 1));
    EXPECT_EQ(name(), "Dog");
    EXPECT_FALSE(engine().prefs().HasKey("Cat_unlock"));
    // Again: stores 1 again and changes nothing visible.
    strip.SelectCurrentCharacter();
    EXPECT_EQ(tint("Strip/Panel/Dog"), glm::vec4(1, 1, 1, 1));

    restart(path);  // the unlock was saved at once
    open();
    EXPECT_EQ(engine().prefs().GetInt("Dog_unlock"), 1);
    EXPECT_EQ(tint("Strip/Panel/Dog"), glm::vec4(1, 1, 1, 1));
    EXPECT_EQ(tint("Strip/Panel/Owl"), glm::vec4(0, 0, 0, 1));
    std::remove(path.c_str());
}

TEST_F(PictureStrip, TheUnlockStateIsReadOnlyWhenItsKeyExists) {
    engine().prefs().SetInt("Cat_unlock", 0);
    engine().prefs().SetInt("Dog_unlock", 3);
    // open() is avoided here because it runs a frame. The stored values and the isUnlocked fields
    // must both be in place before the pictures start and choose between them.
    loadInline(stripScene());
    find("Strip/Panel/Cat")->getComponent<SelectableCharacter>()->isUnlocked = 1;
    find("Strip/Panel/Owl")->getComponent<SelectableCharacter>()->isUnlocked = 1;
    frames(1);
    EXPECT_EQ(tint("Strip/Panel/Cat"), glm::vec4(0, 0, 0, 1)) << "the stored 0 wins";
    EXPECT_EQ(tint("Strip/Panel/Dog"), glm::vec4(1, 1, 1, 1)) << "any non-zero is unlocked";
    EXPECT_EQ(tint("Strip/Panel/Owl"), glm::vec4(1, 1, 1, 1)) << "no key: the scene's value";
    auto* owl = find("Strip/Panel/Owl")->getComponent<SelectableCharacter>();
    EXPECT_EQ(owl->unlockSaveState, "Owl_unlock");
    // The key name is built even when nothing is stored under it, so saving writes the current
    // isUnlocked, here 1, as a new entry.
    owl->SaveLockState();
    EXPECT_EQ(engine().prefs().GetInt("Owl_unlock"), 1);
}

TEST_F(PictureStrip, PicturesTheSceneGotWrongAreReportedAndSkipped) {
    // A picture without a SelectableCharacter, one without an image, and an unset entry.
    auto& strip = open(stripScene(R"(
        {"name": "Plain", "position": [0, 0, 0], "components": [{"type": "Image"}]},
        {"name": "Bare", "position": [200, 0, 0],
         "components": [{"type": "SelectableCharacter", "m_CharacterName": "Bare"}]})",
                                  R"(["Strip/Panel/Plain", "Strip/Panel/Bare", null])"));
    EXPECT_TRUE(
        loggedStart("CharacterSelector_2D_Crossy: picture 0 (\"Strip/Panel/Plain\") has no "
                    "SelectableCharacter"));
    EXPECT_TRUE(loggedStart("CharacterSelector_2D_Crossy: picture 2 has no SelectableCharacter"));
    EXPECT_TRUE(loggedStart("SelectableCharacter: \"Strip/Panel/Bare\" has no Image"));
    // Plain still takes part in the distance search and can be centred; what it lacks is noticed
    // again when it is selected.
    EXPECT_EQ(strip.selectedCharacter, 0);
    strip.SelectCurrentCharacter();
    EXPECT_TRUE(loggedStart("CharacterSelector_2D_Crossy: picture 0 has no character"));
    drag().DragX(-200);
    drag().EndDrag();
    frames(1);
    strip.SelectCurrentCharacter();
    // A missing Image costs Bare its tint, not its unlock, which is stored all the same.
    EXPECT_EQ(engine().prefs().GetInt("Bare_unlock"), 1);

    // With no pictures there is no nearest one, so the frames and the select call must both get by
    // without an index into the list.
    auto& empty = open(stripScene("", "[]"));
    frames(5);
    empty.SelectCurrentCharacter();
    EXPECT_TRUE(loggedStart("CharacterSelector_2D_Crossy: m_Characters is empty"));
}

}  // namespace
}  // namespace pounce::testing
