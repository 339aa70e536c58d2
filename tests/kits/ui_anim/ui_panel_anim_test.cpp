// Panels shown and hidden through their animations, children included, in unscaled time.
#include <gtest/gtest.h>

#include "engine/time.h"
#include "game_fixture.h"
#include "kits/ui_anim/ui_panel_anim.h"

namespace pounce::testing {
namespace {

// A panel with a child panel that takes longer, and a switched-off child panel.
const char* const kPanels = R"({"objects": [
  {"name": "Panel", "active": false, "components": [
     {"type": "UIPanelAnim", "inDuration": 0.2, "outDuration": 0.2}],
   "children": [
     {"name": "Slow", "components": [{"type": "UIPanelAnim", "inDuration": 0.5, "outDuration": 0.5}]},
     {"name": "Off", "active": false, "components": [{"type": "UIPanelAnim"}]}
   ]},
  {"name": "Instant", "components": [{"type": "UIPanelAnim", "inDuration": 0, "outDuration": 0}]}
]})";

class UIPanelAnimTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        loadInline(kPanels);
        frames(1);
    }
    // The path also reaches inactive panels. The result is dereferenced unchecked, so the object
    // and its component must exist.
    UIPanelAnim& anim(const char* path) { return *find(path)->getComponent<UIPanelAnim>(); }
};

TEST_F(UIPanelAnimTest, ShowingActivatesAtOnceAndEndsShownEvenWhileTimeIsStopped) {
    // Game time stays stopped for the whole test; the animations finish because they run on
    // unscaled time.
    Time::setTimeScale(0.0f);
    UIPanelAnim& panel = anim("Panel");
    EXPECT_EQ(panel.state(), PanelState::Hidden);
    panel.Show();
    // No frame has run since Show, so activation and the Showing state, the child's included, come
    // from the call itself.
    EXPECT_TRUE(find("Panel")->activeSelf());
    EXPECT_EQ(panel.state(), PanelState::Showing);
    EXPECT_EQ(anim("Panel/Slow").state(), PanelState::Showing);
    // At 0.3 s the panel's 0.2 s are over but the child's 0.5 s are not, so each reports its own
    // state. At 0.6 s both are shown.
    seconds(0.3);
    EXPECT_EQ(panel.state(), PanelState::Shown);
    EXPECT_EQ(anim("Panel/Slow").state(), PanelState::Showing);
    seconds(0.3);
    EXPECT_EQ(anim("Panel/Slow").state(), PanelState::Shown);
    // A child switched off on its own stays hidden.
    EXPECT_EQ(anim("Panel/Off").state(), PanelState::Hidden);
    // Showing the parent does not even start the animation of a child that is switched off.
    EXPECT_EQ(anim("Panel/Off").inPlays(), 0);
}

TEST_F(UIPanelAnimTest, HidingWaitsForTheLongestChildBeforeDeactivating) {
    UIPanelAnim& panel = anim("Panel");
    panel.Show();
    seconds(1.0);
    panel.Hide();
    EXPECT_EQ(panel.state(), PanelState::Hiding);
    EXPECT_EQ(anim("Panel/Slow").outPlays(), 1);
    // The panel's own 0.2 s have passed, but switching it off now would cut the child short. It
    // goes off once the longest animation, 0.5 s, is done.
    seconds(0.3);
    EXPECT_TRUE(find("Panel")->activeSelf()) << "the child's out-animation is still playing";
    seconds(0.3);
    EXPECT_FALSE(find("Panel")->activeSelf());
    EXPECT_EQ(panel.state(), PanelState::Hidden);
    // The child keeps its own switch, so it comes back with its parent.
    EXPECT_TRUE(find("Panel/Slow")->activeSelf());
    panel.Show();
    // Counted straight after the call: once for the first showing and once for this one.
    EXPECT_EQ(anim("Panel/Slow").inPlays(), 2);
}

TEST_F(UIPanelAnimTest, ShowingDuringTheOutAnimationKeepsThePanel) {
    UIPanelAnim& panel = anim("Panel");
    panel.Show();
    seconds(1.0);
    panel.Hide();
    // The panel was due to go off 0.5 s after Hide. The full second below runs past that moment,
    // so a leftover switch-off would show up as an inactive panel.
    seconds(0.1);
    panel.Show();
    seconds(1.0);
    EXPECT_TRUE(find("Panel")->activeSelf());
    EXPECT_EQ(panel.state(), PanelState::Shown);
    EXPECT_EQ(panel.inPlays(), 2);
}

TEST_F(UIPanelAnimTest, ShowingAShownPanelReplaysItsInAnimation) {
    // This panel is active from loading, which plays nothing; the two plays counted below are the
    // two calls. With durations of 0, both showing and hiding complete inside the call, without a
    // frame.
    UIPanelAnim& instant = anim("Instant");
    instant.Show();
    instant.Show();
    EXPECT_EQ(instant.inPlays(), 2);
    EXPECT_EQ(instant.state(), PanelState::Shown);
    instant.Hide();
    EXPECT_FALSE(find("Instant")->activeSelf()) << "no out-animation to wait for";
}

TEST_F(UIPanelAnimTest, HidingAPanelThatIsNotOnScreenSwitchesItOffAtOnce) {
    // The child's own switch is on, but nothing of it is visible, so there is no animation to play
    // and only the switch changes.
    anim("Panel/Slow").Hide();  // its parent is off
    EXPECT_FALSE(find("Panel/Slow")->activeSelf());
    EXPECT_EQ(anim("Panel/Slow").state(), PanelState::Hidden);
    EXPECT_EQ(anim("Panel/Slow").outPlays(), 0);
}

TEST_F(UIPanelAnimTest, APlainSwitchOnCountsAsShown) {
    // Bypassing Show skips the in-animation, and the panel counts as fully shown at once.
    find("Panel")->SetActive(true);
    EXPECT_EQ(anim("Panel").state(), PanelState::Shown);
    EXPECT_TRUE(anim("Panel").visible());
    EXPECT_FALSE(anim("Panel").animating());
}

}  // namespace
}  // namespace pounce::testing
