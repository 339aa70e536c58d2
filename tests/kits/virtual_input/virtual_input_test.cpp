// The virtual input layer: stick axes glide toward their input, the pointer's axes do not.
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "kits/virtual_input/virtual_input.h"

namespace pounce::testing {
namespace {

class VirtualInputTest : public GameFixture {
  protected:
    VirtualInputSystem& layer() { return *engine().system<VirtualInputSystem>(); }
};

TEST_F(VirtualInputTest, StickAxesAreSmoothedPointerAxesFollowAtOnce) {
    loadInline(R"({"objects": []})");
    layer().setAxis("Horizontal", 1.0f);
    layer().setAxis("Mouse X", 1.0f);
    layer().setAxis("Mouse Y", -0.5f);
    frames(1);
    EXPECT_NEAR(VirtualInput::GetAxis("Horizontal"), 3.0f / 60.0f, 1e-5f);
    EXPECT_EQ(VirtualInput::GetAxisRaw("Horizontal"), 1.0f);
    EXPECT_EQ(VirtualInput::GetAxis("Mouse X"), 1.0f);
    EXPECT_EQ(VirtualInput::GetAxis("Mouse Y"), -0.5f);

    layer().setAxis("Mouse X", 0.0f);
    frames(1);
    EXPECT_EQ(VirtualInput::GetAxis("Mouse X"), 0.0f);
    EXPECT_NEAR(VirtualInput::GetAxis("Horizontal"), 6.0f / 60.0f, 1e-5f);
    // Only the pointer's own axes skip the smoothing, not every name that starts alike.
    EXPECT_FALSE(VirtualInputSystem::isPointerAxis("Mousetrap"));
}

// On-screen controls are drawn for what the game reads, so the layer remembers it for a frame.
TEST_F(VirtualInputTest, WhatTheGameReadsIsRememberedUntilTheNextFrame) {
    loadInline(R"({"objects": []})");
    frames(1);
    // Nothing is kept until a window asks for it.
    VirtualInput::GetAxis("Vertical");
    EXPECT_TRUE(layer().readsThisFrame().names.empty());
    layer().recordReads(true);
    VirtualInput::GetAxis("Vertical");
    VirtualInput::GetButton("Jump");
    VirtualInput::GetKey(KeyCode::LeftShift);
    VirtualInput::GetMouseButton(1);
    const VirtualInputSystem::Reads& r = layer().readsThisFrame();
    EXPECT_EQ(r.names, (std::set<std::string>{"Jump", "Vertical"}));
    EXPECT_EQ(r.keys, (std::set<KeyCode>{KeyCode::LeftShift}));
    EXPECT_EQ(r.mouseButtons, (std::set<int>{1}));
    frames(1);
    EXPECT_TRUE(layer().readsThisFrame().names.empty());
    EXPECT_TRUE(layer().readsThisFrame().keys.empty());
    EXPECT_TRUE(layer().readsThisFrame().mouseButtons.empty());
}

}  // namespace
}  // namespace pounce::testing
