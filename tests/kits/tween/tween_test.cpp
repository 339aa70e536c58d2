// Moves at a speed with an easing in game time, then a named message to the receiver.
#include <gtest/gtest.h>

#include "engine/registry.h"
#include "engine/time.h"
#include "game_fixture.h"
#include "kits/tween/tween.h"

namespace pounce::testing {
namespace {

// Counts the completion messages it receives.
class Arrivals : public Component {
  public:
    int done = 0;
    int other = 0;
    void Done() { ++done; }
    void Other() { ++other; }
    // Completion messages are matched by these strings, so a move's message has to be spelled
    // exactly as registered here.
    static void describe(TypeBuilder<Arrivals>& t) {
        t.handler("Done", &Arrivals::Done).handler("Other", &Arrivals::Other);
    }
};

class TweenTest : public GameFixture {
  protected:
    void SetUp() override {
        // The scene below creates the component by this name, so the type has to be registered
        // before it loads.
        Registry::instance().add<Arrivals>("TweenTestArrivals");
        GameFixture::SetUp();
        // The receiver carries the component twice, to tell a message sent to every component from
        // one that stops at the first.
        loadInline(R"({"objects": [{"name": "Mover"},
            {"name": "Receiver", "components": [{"type": "TweenTestArrivals"}, {"type": "TweenTestArrivals"}]}]})");
        frames(1);
    }
    GameObject& mover() { return *find("Mover"); }
    // Returned by value, so a test can change single fields, such as the message, before starting
    // the move. Speed is in units per second: 4 units at speed 2 take 2 s.
    TweenMove to(glm::vec3 p, float speed, Ease ease = Ease::Linear) {
        TweenMove m;
        m.position = p;
        m.speed = speed;
        m.ease = ease;
        m.message = "Done";
        m.receiver = find("Receiver");
        return m;
    }
    std::vector<Arrivals*> receivers() { return find("Receiver")->getComponents<Arrivals>(); }
};

TEST_F(TweenTest, MovesAtItsSpeedThenCallsTheHandlerOnEveryComponentOfTheReceiver) {
    Tween::MoveTo(&mover(), to({4, 0, 0}, 2.0f));  // 2 s
    seconds(1.0);
    // The tolerance leaves room for about one frame; at 60 frames per second and speed 2 a step is
    // 0.033.
    EXPECT_NEAR(mover().transform().position().x, 2.0f, 0.05f);
    EXPECT_TRUE(Tween::IsMoving(&mover()));
    EXPECT_EQ(receivers()[0]->done, 0);
    seconds(1.1);
    // Compared exactly, because the last step has to land on the target itself and not merely
    // close to it.
    EXPECT_EQ(mover().transform().position(), glm::vec3(4, 0, 0));
    EXPECT_FALSE(Tween::IsMoving(&mover()));
    for (Arrivals* a : receivers()) {
        EXPECT_EQ(a->done, 1);
        EXPECT_EQ(a->other, 0);
    }
}

TEST_F(TweenTest, WaitsWhileGameTimeIsStopped) {
    Tween::MoveTo(&mover(), to({1, 0, 0}, 1.0f));
    Time::setTimeScale(0.0f);
    // Three times the length of the move, yet nothing advances. The same move then finishes once
    // time runs again, without being restarted.
    seconds(3.0);
    EXPECT_EQ(mover().transform().position(), glm::vec3(0, 0, 0));
    EXPECT_EQ(receivers()[0]->done, 0);
    Time::setTimeScale(1.0f);
    seconds(1.1);
    EXPECT_EQ(receivers()[0]->done, 1);
}

TEST_F(TweenTest, EasingsStartAndEndOnTheTargets) {
    for (Ease e : {Ease::Linear, Ease::EaseInQuad, Ease::EaseOutQuad, Ease::EaseInOutQuad,
                   Ease::EaseInOutSine}) {
        EXPECT_FLOAT_EQ(easeValue(e, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(easeValue(e, 1.0f), 1.0f);
        // Halfway, the quadratic ease-in gives 0.5 * 0.5 = 0.25 and the ease-out mirrors it as 1 -
        // 0.25 = 0.75. The linear and in-out curves pass through 0.5.
        EXPECT_NEAR(easeValue(e, 0.5f),
                    e == Ease::Linear || e == Ease::EaseInOutQuad || e == Ease::EaseInOutSine
                        ? 0.5f
                        : (e == Ease::EaseInQuad ? 0.25f : 0.75f),
                    1e-6f);
    }
}

TEST_F(TweenTest, ANewMoveReplacesTheRunningOneWithoutItsMessage) {
    Tween::MoveTo(&mover(), to({10, 0, 0}, 1.0f));
    // The mover is now near x = 0.5, so the way back at speed 10 takes about 0.05 s. Resting
    // exactly at 0 afterwards shows that the first move no longer pulls on it.
    seconds(0.5);
    TweenMove back = to({0, 0, 0}, 10.0f);
    back.message = "Other";
    Tween::MoveTo(&mover(), back);
    seconds(1.0);
    EXPECT_EQ(mover().transform().position(), glm::vec3(0, 0, 0));
    EXPECT_EQ(receivers()[0]->done, 0);
    EXPECT_EQ(receivers()[0]->other, 1);
}

TEST_F(TweenTest, ARemovedTargetEndsItsMoveSilently) {
    Tween::MoveTo(&mover(), to({1, 0, 0}, 1.0f));
    Object::Destroy(&mover());
    seconds(2.0);
    // The receiver is still alive and could take the message; the move is dropped because its
    // target is gone, and it leaves no entry behind.
    EXPECT_EQ(receivers()[0]->done, 0);
    EXPECT_EQ(engine().system<TweenSystem>()->running(), 0u);
}

TEST_F(TweenTest, NoSpeedArrivesAtTheNextFrame) {
    // Speed 0 gives no usable duration, so it means arrival at the next frame. The message waits
    // for that frame too, so the caller can finish its own work first.
    Tween::MoveTo(&mover(), to({3, 0, 0}, 0.0f));
    EXPECT_EQ(receivers()[0]->done, 0) << "never inside the call";
    frames(1);
    EXPECT_EQ(mover().transform().position(), glm::vec3(3, 0, 0));
    EXPECT_EQ(receivers()[0]->done, 1);
}

}  // namespace
}  // namespace pounce::testing
