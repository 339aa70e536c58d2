// The settings dialog: stored sensitivity and smoothing, their labels, the reset and the tabs.
#include <gtest/gtest.h>

#include "engine/ui.h"
#include "game/menus/decimal_text.h"
#include "game/menus/game_settings.h"
#include "game_fixture.h"

namespace pounce::testing {
namespace {

using game::GameSettings;
using game::roundedDecimal;

TEST(RoundedDecimal, HalvesGoToTheEvenNeighbourAndTrailingZerosGo) {
    struct Case {
        double value;
        int places;
        const char* text;
    };
    // 0.25, 0.75, 2.25, 0.125 and 0.375 are exact in binary, so they are true halves and go to the
    // even digit: 0.25 gives 0.2 but 0.75 gives 0.8. 0.35f and 1.05f lie slightly below their
    // decimal spelling, so at one place they are no ties and round down to 0.3 and 1. The case
    // -0.04 checks that no minus sign is left on a zero.
    const Case cases[] = {
        {4.0, 1, "4"},      {3.0, 2, "3"},    {0.35f, 2, "0.35"}, {0.35f, 1, "0.3"},
        {0.25, 1, "0.2"},   {0.75, 1, "0.8"}, {2.25, 1, "2.2"},   {0.125, 2, "0.12"},
        {0.375, 2, "0.38"}, {1.05f, 1, "1"},  {9.99, 1, "10"},    {0.5, 2, "0.5"},
        {-0.04, 1, "0"},    {0.0, 2, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roundedDecimal(c.value, c.places), c.text) << c.value << " to " << c.places;
}

// The pages start the wrong way round, General hidden and the other two shown, so the dialog's
// start has to change them. The sensitivity slider runs from 1 to 10, which is the range that
// bounds a stored value.
const char* const kSettings = R"({"objects": [
  {"name": "Settings", "components": [{"type": "GameSettings", "General_dialog": "General",
     "Control_dialog": "Control", "Graphics_dialog": "Graphics", "smooth_text": "SmoothText",
     "Smooth_speed": "Smooth", "sen_valuse": "SensText", "Senstivity": "Sens"}]},
  {"name": "General", "active": false}, {"name": "Control"}, {"name": "Graphics"},
  {"name": "SmoothText", "components": [{"type": "Text"}]},
  {"name": "SensText", "components": [{"type": "Text"}]},
  {"name": "Smooth", "components": [{"type": "Slider", "minValue": 0, "maxValue": 1, "value": 0.6}]},
  {"name": "Sens", "components": [{"type": "Slider", "minValue": 1, "maxValue": 10, "value": 1}]}
]})";

class GameSettingsTest : public GameFixture {
  protected:
    // Stored settings are read during this first frame, so a test must put them in the store
    // before calling it.
    GameSettings& open() {
        loadInline(kSettings);
        frames(1);
        return *first<GameSettings>();
    }
    std::string text(const char* path) { return find(path)->getComponent<Text>()->text; }
};

TEST_F(GameSettingsTest, SensitivityStartsAtTheStoredValueOrFour) {
    struct Case {
        bool stored;
        float sens;
        float slider;
    };
    // A stored 0 is treated like no value and gives 4, 7.5 is taken as it is, and 50 is held to
    // the slider's maximum of 10.
    for (const Case c :
         {Case{false, 0, 4}, Case{true, 0, 4}, Case{true, 7.5f, 7.5f}, Case{true, 50, 10}}) {
        restart();
        // Skipping the write keeps the key absent, which is a different state from a stored 0 even
        // though both must end at 4.
        if (c.stored) engine().prefs().SetFloat("sens", c.sens);
        GameSettings& s = open();
        SCOPED_TRACE(::testing::Message() << "stored " << c.stored << " " << c.sens);
        EXPECT_FLOAT_EQ(s.Senstivity->value(), c.slider);
        // The value the slider accepted is written back, so a stored 50 has become 10 after the
        // first frame.
        EXPECT_FLOAT_EQ(engine().prefs().GetFloat("sens"), c.slider);
        EXPECT_FLOAT_EQ(engine().prefs().GetFloat("smooth"), 0.6f) << "the scene's value";
        EXPECT_TRUE(find("General")->activeSelf());
        EXPECT_FALSE(find("Control")->activeSelf());
    }
}

TEST_F(GameSettingsTest, ResetGivesThreeAndPointThreeFiveOnTheNextFrame) {
    GameSettings& s = open();
    // These checks fix the labels before the reset. Both differ from the reset values, so the
    // later comparison cannot pass on labels that were never updated.
    EXPECT_EQ(text("SensText"), "4");
    EXPECT_EQ(text("SmoothText"), "0.6");
    s.Reset_Settings();
    // The labels are compared only after a frame has run, not directly after Reset_Settings()
    // returns.
    frames(1);
    EXPECT_EQ(text("SensText"), "3");
    // The smoothing label needs two decimals here; with one it would read 0.3, as the rounding
    // cases above show.
    EXPECT_EQ(text("SmoothText"), "0.35");
    EXPECT_FLOAT_EQ(engine().prefs().GetFloat("sens"), 3.0f);
    EXPECT_FLOAT_EQ(engine().prefs().GetFloat("smooth"), 0.35f);
}

TEST_F(GameSettingsTest, TabsShowOnePage) {
    GameSettings& s = open();
    s.Graphics_btn();
    EXPECT_TRUE(find("Graphics")->activeSelf());
    EXPECT_FALSE(find("General")->activeSelf());
    s.Control_btn();
    EXPECT_TRUE(find("Control")->activeSelf());
    EXPECT_FALSE(find("Graphics")->activeSelf());
    s.Genral_btn();
    EXPECT_TRUE(find("General")->activeSelf());
}

TEST_F(GameSettingsTest, AMissingPageLeavesTheTabsAsTheSceneHasThem) {
    loadInline(R"({"objects": [{"name": "Settings", "components": [{"type": "GameSettings",
        "General_dialog": "General", "Control_dialog": "Control"}]},
        {"name": "General", "active": false}, {"name": "Control"}]})");
    // Graphics_dialog is not wired, and General stays hidden while Control stays shown, the
    // reverse of a normal start. The sliders and labels are absent too, so this frame also shows
    // that the component starts without them.
    frames(1);
    EXPECT_FALSE(find("General")->activeSelf());
    EXPECT_TRUE(find("Control")->activeSelf());
}

}  // namespace
}  // namespace pounce::testing
