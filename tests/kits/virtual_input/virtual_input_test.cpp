// The virtual input layer: stick axes glide toward their input, the pointer's axes do not.
#include <vector>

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

// A button goes down and up by requests applied at the next frame start, in the order they came.
TEST_F(VirtualInputTest, ButtonRequestsMakeTheirEdgesInOrder) {
    loadInline(R"({"objects": []})");
    struct Case {
        const char* what;
        std::vector<bool> requests;  // within one frame, to a button at rest
        bool held, down, up;
    };
    const Case cases[] = {
        {"a press", {true}, true, true, false},
        {"a press and a release", {true, false}, false, true, true},
        {"a release of a button at rest", {false}, false, false, false},
        {"a press, a release, a press", {true, false, true}, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        layer().setButton("Jump", false);
        frames(1);
        for (bool down : c.requests)
            layer().setButton("Jump", down);
        EXPECT_FALSE(VirtualInput::GetButtonDown("Jump"));  // not before the frame starts
        frames(1);
        EXPECT_EQ(VirtualInput::GetButton("Jump"), c.held);
        EXPECT_EQ(VirtualInput::GetButtonDown("Jump"), c.down);
        EXPECT_EQ(VirtualInput::GetButtonUp("Jump"), c.up);
        // The edges last one frame; a held button stays held; another name is untouched.
        frames(1);
        EXPECT_EQ(VirtualInput::GetButton("Jump"), c.held);
        EXPECT_FALSE(VirtualInput::GetButtonDown("Jump"));
        EXPECT_FALSE(VirtualInput::GetButtonUp("Jump"));
        EXPECT_FALSE(VirtualInput::GetButton("Fire1"));
    }
    // Two buttons at once, one let go: the other stays held.
    layer().setButton("Fire1", true);
    layer().setButton("Jump", true);
    frames(1);
    layer().setButton("Jump", false);
    frames(1);
    EXPECT_TRUE(VirtualInput::GetButton("Fire1"));
    EXPECT_FALSE(VirtualInput::GetButtonDown("Fire1"));
    EXPECT_FALSE(VirtualInput::GetButton("Jump"));
    EXPECT_TRUE(VirtualInput::GetButtonUp("Jump"));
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
