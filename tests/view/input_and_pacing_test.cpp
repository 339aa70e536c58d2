// The window's input as the game sees it a frame later, and the pacing of frames and pictures.
#include <gtest/gtest.h>

#include "engine/input.h"
#include "game_fixture.h"
#include "kits/virtual_input/virtual_input.h"
#include "view/frame_pacer.h"
#include "view/input_bridge.h"
#include "view/touch_controls.h"

namespace pounce::view {
namespace {

// Feeds made-up SDL events and touch states through the window's input bridge and checks what the
// game reads, then checks the pacing of frames and pictures. In the bridge tests events go to the
// bridge, flush() passes the result on, and the next engine frame samples it for both the engine's
// input and the virtual input layer. Held keys and buttons last from one frame() to the next until
// a release is sent. The touch control and pacer tests need no engine, and the pacer is given its
// times as plain numbers.
SDL_Event key(SDL_Scancode s, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = s;
    return e;
}

SDL_Event mouse(Uint8 button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    return e;
}

SDL_Event motion(int dx, int dy) {
    // Clearing the event leaves the fields not set here at zero.
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}

class InputBridgeTest : public pounce::testing::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // An empty scene has no objects that could set or use the inputs.
        loadInline(R"({"objects": []})");
        bridge = std::make_unique<InputBridge>(engine());
        layer = engine().system<VirtualInputSystem>();
    }
    // The events of one frame, then the frame that samples them.
    void frame(std::initializer_list<SDL_Event> events, bool overUi = false, TouchState t = {}) {
        // The order matters: flush() has to come after the events and before the frame, or the
        // frame would sample the state without them.
        for (const SDL_Event& e : events)
            bridge->handle(e, overUi);
        bridge->flush(t);
        engine().frame();
    }
    std::unique_ptr<InputBridge> bridge;
    VirtualInputSystem* layer = nullptr;
};

TEST_F(InputBridgeTest, MovementKeysDriveTheAxesOfBothInputsAndReachTheKeyboard) {
    frame({key(SDL_SCANCODE_W, true), key(SDL_SCANCODE_LEFT, true)});
    EXPECT_FLOAT_EQ(layer->axisRaw("Vertical"), 1.0f);
    EXPECT_FLOAT_EQ(layer->axisRaw("Horizontal"), -1.0f);
    EXPECT_FLOAT_EQ(engine().input().axis("Vertical"), 1.0f);
    EXPECT_TRUE(engine().input().keyDown(KeyCode::W));
    EXPECT_TRUE(engine().input().key(KeyCode::LeftArrow));
    // W is still held from the frame before, so S makes +1 and -1. It also means W's keyDown is
    // over, as that lasts for the frame of the press alone.
    frame({key(SDL_SCANCODE_S, true)});  // both ways at once cancel out
    EXPECT_FLOAT_EQ(layer->axisRaw("Vertical"), 0.0f);
    EXPECT_FALSE(engine().input().keyDown(KeyCode::W));
    frame({key(SDL_SCANCODE_W, false), key(SDL_SCANCODE_S, false), key(SDL_SCANCODE_LEFT, false),
           key(SDL_SCANCODE_SPACE, true), key(SDL_SCANCODE_N, true)});
    EXPECT_FLOAT_EQ(layer->axisRaw("Horizontal"), 0.0f);
    EXPECT_TRUE(layer->buttonDown("Jump"));
    EXPECT_TRUE(engine().input().keyDown(KeyCode::N));
    EXPECT_TRUE(engine().input().keyUp(KeyCode::W));
}

TEST_F(InputBridgeTest, MouseButtonsOverTheWorldAttackOverTheUiTheyDoNot) {
    frame({mouse(SDL_BUTTON_LEFT, true)}, true);
    EXPECT_FALSE(engine().input().mouseButton(1));
    // Released again, so that the press below is a new one.
    frame({mouse(SDL_BUTTON_LEFT, false)}, true);

    frame({mouse(SDL_BUTTON_LEFT, true)});
    // The game's numbering differs from SDL's: the left button arrives as 1 and the right one as
    // 0.
    EXPECT_TRUE(engine().input().mouseButtonDown(1));
    EXPECT_TRUE(layer->button("Fire1"));
    frame({mouse(SDL_BUTTON_RIGHT, true)});
    EXPECT_TRUE(engine().input().mouseButton(0));
    EXPECT_TRUE(engine().input().button("Fire2"));
    // Let go over a widget: released all the same.
    frame({mouse(SDL_BUTTON_LEFT, false), mouse(SDL_BUTTON_RIGHT, false)}, true);
    EXPECT_FALSE(engine().input().mouseButton(1));
    EXPECT_FALSE(engine().input().mouseButton(0));
    EXPECT_FALSE(layer->button("Fire1"));
}

TEST_F(InputBridgeTest, MouseMotionIsMouseXAndYForTheFrameItHappensIn) {
    // The motions of one frame are added up and scaled by 0.1: x is (3 + 1) * 0.1 = 0.4. SDL
    // counts y downwards, so 1 - 3 = -2 becomes +0.2.
    frame({motion(3, 1), motion(1, -3)});
    EXPECT_FLOAT_EQ(layer->axisRaw("Mouse X"), 0.4f);
    EXPECT_FLOAT_EQ(layer->axisRaw("Mouse Y"), 0.2f);  // up the screen is up
    frame({motion(30, 0)});
    // 30 * 0.1 = 3.0 goes through whole here, while the layer cuts it to 1.
    EXPECT_FLOAT_EQ(engine().input().axis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(layer->axisRaw("Mouse X"), 1.0f);  // the layer's axes end at 1
    // No motion event says that the mouse has stopped, so a frame without any has to bring the
    // axes back to 0.
    frame({});
    EXPECT_FLOAT_EQ(layer->axisRaw("Mouse X"), 0.0f);
    EXPECT_FLOAT_EQ(engine().input().axis("Mouse X"), 0.0f);
}

TEST_F(InputBridgeTest, TheOnScreenControlsPlayAsTheKeysAndMouseDo) {
    TouchState t;
    t.stickActive = true;
    // The y of -2 is out of range on purpose, to show that it is cut to -1.
    t.stick = {0.5f, -2.0f};
    t.attack = t.jump = t.run = true;
    frame({key(SDL_SCANCODE_W, true)}, false, t);
    EXPECT_FLOAT_EQ(layer->axisRaw("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(layer->axisRaw("Vertical"), -1.0f);  // the stick wins over the keys
    EXPECT_TRUE(engine().input().mouseButton(1));
    EXPECT_TRUE(layer->button("Jump"));
    EXPECT_TRUE(engine().input().key(KeyCode::LeftShift));
    // A default TouchState lets go of all the controls. W was never released, so the keyboard
    // takes the axis back.
    frame({}, false, {});
    EXPECT_FLOAT_EQ(layer->axisRaw("Vertical"), 1.0f);  // the key still held
    EXPECT_FALSE(engine().input().mouseButton(1));
    EXPECT_FALSE(engine().input().key(KeyCode::LeftShift));
}

// A control is drawn where the game reads what it drives, unless the scene has a button of its
// own for it.
TEST(TouchControlsFor, TheGamesReadsLessTheScenesOwnButtons) {
    VirtualInputSystem::Reads hero;
    hero.names = {"Horizontal", "Vertical", "Jump", "Fire1"};
    hero.keys = {KeyCode::LeftShift};
    hero.mouseButtons = {1};
    UiLayout withOwn;
    withOwn.panels.emplace_back();
    // "Attack" in mixed case shows that the case of a label does not matter. "RELOAD" matches none
    // of the touch controls.
    for (const char* label : {"Attack", "FIRE", "RELOAD"}) {
        UiWidget w;
        w.kind = WidgetKind::Button;
        w.label = label;
        withOwn.panels.back().widgets.push_back(w);
    }
    UiWidget text;  // a text is no button
    // Its kind is left at the default, so although the label fits, the jump control must stay.
    text.label = "JUMP";
    withOwn.panels.back().widgets.push_back(text);
    VirtualInputSystem::Reads pointerOnly;
    pointerOnly.names = {"Mouse X", "Mouse Y"};
    pointerOnly.mouseButtons = {0};
    VirtualInputSystem::Reads turnOnly;
    turnOnly.names = {"Horizontal"};

    struct Case {
        const char* what;
        // The rows refer to the objects above. The {} of the "nothing read" row is a temporary,
        // which lives as long as the array because the braces bind it directly to this member.
        const VirtualInputSystem::Reads& reads;
        const UiLayout& layout;
        TouchSet want;
    };
    const UiLayout none;
    // The wanted flags begin with stick, jump and run. The scene's own buttons take away the last
    // two, fire and attack, and one axis is enough for the stick.
    const Case cases[] = {
        {"a hero and no buttons of the scene's", hero, none, {true, true, true, true, true}},
        {"the scene's ATTACK and FIRE stand in", hero, withOwn, {true, true, true, false, false}},
        {"nothing read", {}, none, {}},
        {"only the pointer read", pointerOnly, none, {}},
        {"one axis of the stick", turnOnly, none, {true, false, false, false, false}},
    };
    for (const Case& c : cases) {
        const TouchSet t = touchControlsFor(c.reads, c.layout);
        EXPECT_EQ(t.stick, c.want.stick) << c.what;
        EXPECT_EQ(t.jump, c.want.jump) << c.what;
        EXPECT_EQ(t.run, c.want.run) << c.what;
        EXPECT_EQ(t.fire, c.want.fire) << c.what;
        EXPECT_EQ(t.attack, c.want.attack) << c.what;
        EXPECT_EQ(t.any(), c.want.any()) << c.what;
    }
}

TEST_F(InputBridgeTest, WhatItDidNotChangeIsLeftToOtherDrivers) {
    // A first idle frame gets the bridge's initial flush out of the way before other code sets the
    // inputs.
    frame({});
    // The autoplay driver and scripts set the same inputs; an idle window leaves them be.
    layer->setAxis("Vertical", 0.7f);
    engine().input().setMouseButton(1, true);
    // Two idle frames, so the values must last and not just survive the first flush.
    frame({});
    frame({});
    EXPECT_FLOAT_EQ(layer->axisRaw("Vertical"), 0.7f);
    EXPECT_TRUE(engine().input().mouseButton(1));
}

TEST(FramePacer, FramesKeepStepWithTheClockAtTheChosenSpeed) {
    struct Case {
        double speed;
        double wait;  // after each frame that took no time
    };
    // The wait is the step divided by the speed: 0.02 / 2 = 0.01 and 0.02 / 0.5 = 0.04. Speed 0
    // must not divide; it means no waiting.
    for (const Case c : {Case{1.0, 0.02}, Case{2.0, 0.01}, Case{0.5, 0.04}, Case{0.0, 0.0}}) {
        FramePacer p(0.02, c.speed, 60.0);
        double now = 100.0;
        for (int i = 0; i < 5; ++i) {
            const double w = p.waitAfterFrame(now);
            EXPECT_NEAR(w, c.wait, 1e-9) << "speed " << c.speed << " frame " << i;
            // The clock moves on by exactly the wait, as if the frame itself had taken no time.
            now += w;
        }
    }
    // Far behind (a slow machine, a stop in a debugger), it goes on from now instead of racing.
    FramePacer p(0.02, 1.0, 60.0);
    p.waitAfterFrame(0.0);
    // The second frame was due soon after 0, so at 5.0 there is nothing to wait for. The schedule
    // starts again from 5.0, and the next call waits a full 0.02.
    EXPECT_DOUBLE_EQ(p.waitAfterFrame(5.0), 0.0);
    EXPECT_NEAR(p.waitAfterFrame(5.0), 0.02, 1e-9);
}

TEST(FramePacer, APictureIsDueOncePerRefresh) {
    // Frames come at 240 a second and pictures at 60, so a picture is due every fourth frame.
    FramePacer p(1.0 / 240.0, 1.0, 60.0);
    // With nothing drawn yet, the first picture is due at once; rendered() then starts the
    // interval that the checks below measure.
    EXPECT_TRUE(p.renderDue(10.0));
    p.rendered(10.0);
    EXPECT_FALSE(p.renderDue(10.0 + 1.0 / 240.0));
    EXPECT_FALSE(p.renderDue(10.0 + 2.0 / 240.0));
    EXPECT_TRUE(p.renderDue(10.0 + 1.0 / 60.0));
}

}  // namespace
}  // namespace pounce::view
