/*
 * Plays the kitten hero through simulated input and checks its state, body velocity, clips and
 * attack lock. Axes and the jump button go through the virtual input layer, the mouse and shift
 * key straight to the engine; the controller turns them into a state, a velocity change and a
 * clip, which the state machine then shows. Each frame is one fixed step of 0.02 s, so times are
 * counted in steps. The lock, KittenController::isWater, is static and shared by every hero. After
 * restart() the frame time and sensitivity are set again, before the scene loads.
 */
#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/animation.h"
#include "game/hero/kitten_controller.h"
#include "game_fixture.h"
#include "kits/virtual_input/virtual_input.h"
#include "physics/rigidbody.h"

namespace pounce::testing {
namespace {

using game::KittenController;
using State = KittenController::CharacterState;

// The hero on flat ground, with one attack object and an attack clip of `attackClip`.
std::string heroScene(const std::string& attackClip = "kitten_attack_paw", float height = 0.0f) {
    // The attack clip is listed twice, as a clip the Animation can play and as the hero's only
    // attack, so the draw is certain and the clip's length sets the lock. A height above 0 starts
    // the hero in the air.
    return R"({"objects": [
      {"name": "Ground", "components": [{"type": "GroundCollider"}]},
      {"name": "Kitten", "position": [0, )" +
           std::to_string(height) + R"(, 0], "components": [
        {"type": "Rigidbody"},
        {"type": "CapsuleCollider", "radius": 0.4, "height": 1.0, "center": [0, 0.5, 0]},
        {"type": "Animation", "clips": ["kitten_idle", "kitten_walk", "kitten_run",
                                        "kitten_falling", "kitten_hit", ")" +
           attackClip + R"("]},
        {"type": "AudioSource"},
        {"type": "KittenController", "AttackAnimations": [")" +
           attackClip + R"("],
         "attackingObjects": ["Kitten/Claw"], "HittedPlayerAnim": "kitten_hit",
         "idle": "kitten_idle", "walk": "kitten_walk", "run": "kitten_run",
         "falling": "kitten_falling"}],
       "children": [{"name": "Claw", "components": [{"type": "SphereCollider", "isTrigger": true}]}]}
    ]})";
}

// The hero of the levels: its three attacks, and its state machine.
std::string animatedHeroScene() {
    // Has both an Animation and an Animator, so the two can be compared. It has no claw, so
    // clawOut() cannot be used with this scene.
    return R"({"objects": [
      {"name": "Ground", "components": [{"type": "GroundCollider"}]},
      {"name": "Kitten", "components": [
        {"type": "Rigidbody"},
        {"type": "CapsuleCollider", "radius": 0.4, "height": 1.0, "center": [0, 0.5, 0]},
        {"type": "Animation", "clips": ["kitten_idle", "kitten_walk", "kitten_run",
          "kitten_falling", "kitten_hit", "kitten_attack_paw", "kitten_attack_tail",
          "kitten_attack_pounce"]},
        {"type": "Animator", "controller": "kitten"},
        {"type": "KittenController",
         "AttackAnimations": ["kitten_attack_paw", "kitten_attack_tail", "kitten_attack_pounce"],
         "HittedPlayerAnim": "kitten_hit", "idle": "kitten_idle", "walk": "kitten_walk",
         "run": "kitten_run", "falling": "kitten_falling"}]}
    ]})";
}

class Kitten : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // One fixed step per frame, and axes that follow their input at once.
        engine().time().frameTime = 0.02;
        input().sensitivity = 1e6f;
    }
    // The five settling frames are 0.1 s, enough for a hero placed on the ground; one placed high
    // up is still falling when this returns.
    KittenController& hero(const std::string& scene = heroScene()) {
        loadInline(scene);
        frames(5);  // settles on the ground
        return *first<KittenController>();
    }
    VirtualInputSystem& input() { return *engine().system<VirtualInputSystem>(); }
    Rigidbody& body() { return *find("Kitten")->getComponent<Rigidbody>(); }
    bool clawOut() { return find("Kitten/Claw")->activeSelf(); }
    // The button stays as set until the next call, so a test that wants a single attack has to
    // release it.
    void mouse(bool down) { engine().input().setMouseButton(1, down); }
    Animator& animator() { return *find("Kitten")->getComponent<Animator>(); }
    // The clip a picture of the hero shows.
    std::string shown() {
        // Nothing may be shown, in which case the pointer is null and the name comes back empty.
        const AnimationClip* c = animator().shownClip();
        return c ? c->name : "";
    }
};

// The scene sets neither freezeRotation nor useGravity, so both values come from the controller.
// With the body's own gravity left on, the two pulls would add up.
TEST_F(Kitten, ItsRigidBodyIsUprightAndFallsByTheControllersOwnGravity) {
    KittenController& k = hero();
    EXPECT_TRUE(body().freezeRotation());
    EXPECT_FALSE(body().useGravity());
    EXPECT_EQ(k.anim, find("Kitten")->getComponent<Animation>());
    EXPECT_TRUE(k.grounded);
    EXPECT_FALSE(clawOut());
}

TEST_F(Kitten, AJumpStartsAtTheSquareRootOfFortyAndFallsAtTen) {
    KittenController& k = hero();
    // At a gravity of 10 this speed, about 6.32, carries the hero 40 / (2 x 10) = 2 units up.
    EXPECT_NEAR(k.CalculateJumpVerticalwalkSpeed(), std::sqrt(40.0f), 1e-5f);
    input().setButton("Jump", true);
    frames(1);
    ASSERT_EQ(k._characterState, State::Jumping);
    input().setButton("Jump", false);
    // The step that jumps also applies its gravity: 0.2 less per step of 0.02 s.
    const float first = body().velocity().y;
    EXPECT_NEAR(first, std::sqrt(40.0f) - 0.2f, 0.02f);
    frames(10);
    // Ten more steps take off 10 x 0.2 = 2, from about 6.12 down to 4.12. By then the hero has
    // risen about 1.1, well over the 0.5 checked below.
    EXPECT_NEAR(body().velocity().y, first - 10.0f * 0.2f, 0.02f);
    EXPECT_GT(find("Kitten")->transform().position().y, 0.5f);
}

TEST_F(Kitten, OneStepChangesEachHorizontalComponentByAtMostTen) {
    struct Case {
        const char* name;
        float yaw;
        bool shift;
        float vertical;
        glm::vec3 change;
        State state;
    };
    // Walking asks for 6 and gets it in one step; running is held to the limit of 10, forward or
    // backward. The change is in world axes, so facing +x moves it from z to x. Shift without an
    // axis leaves the hero idle.
    const Case cases[] = {
        {"walk", 0.0f, false, 1.0f, {0, 0, 6}, State::Walking},
        {"run", 0.0f, true, 1.0f, {0, 0, 10}, State::Running},
        {"run backward", 0.0f, true, -1.0f, {0, 0, -10}, State::Running},
        {"run facing +x", 90.0f, true, 1.0f, {10, 0, 0}, State::Running},
        {"run standing", 0.0f, true, 0.0f, {0, 0, 0}, State::Idle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a body at rest and no input left over from the case before.
        restart();
        engine().time().frameTime = 0.02;
        input().sensitivity = 1e6f;
        KittenController& k = hero();
        find("Kitten")->transform().setEulerAngles({0, c.yaw, 0});
        engine().input().setKey(KeyCode::LeftShift, c.shift);
        input().setAxis("Vertical", c.vertical);
        // Just one step: the change is measured from the speed the body already has, so it would
        // shrink once the hero is moving.
        frames(1);
        EXPECT_NEAR(k.velocityChange.x, c.change.x, 1e-3f);
        // Exactly 0, because vertical speed is left to jumps and gravity.
        EXPECT_EQ(k.velocityChange.y, 0.0f);
        EXPECT_NEAR(k.velocityChange.z, c.change.z, 1e-3f);
        EXPECT_EQ(k._characterState, c.state);
    }
}

TEST_F(Kitten, TurningInPlaceWalks) {
    KittenController& k = hero();
    input().setAxis("Horizontal", 1.0f);
    frames(10);
    EXPECT_EQ(k._characterState, State::Walking);
    EXPECT_TRUE(k.anim->IsPlaying("kitten_walk"));
    // Ten steps at one degree each; the walk clip plays although the hero does not leave its
    // place.
    EXPECT_NEAR(find("Kitten")->transform().eulerAngles().y, 10.0f, 1e-3f) << "a degree per step";
}

TEST_F(Kitten, AnAttackLocksTheHeroForItsClipAndRepeatsWhileHeld) {
    KittenController& k = hero();  // the paw clip lasts 0.6 s
    mouse(true);
    input().setAxis("Vertical", 1.0f);
    frames(1);
    EXPECT_EQ(k._characterState, State::Attacking);
    // isWater is the lock: while it is true the hero neither walks nor starts another attack.
    EXPECT_TRUE(KittenController::isWater);
    EXPECT_TRUE(clawOut());
    EXPECT_TRUE(k.anim->IsPlaying("kitten_attack_paw"));
    // 26 steps have now run, 0.52 s of the clip's 0.6 s. Vertical has been held all along, so a
    // speed of 0 shows that the lock stops walking.
    frames(25);  // 0.5 s later: still the first attack, and no walking meanwhile
    EXPECT_TRUE(KittenController::isWater);
    EXPECT_NEAR(body().velocity().z, 0.0f, 1e-3f);
    int attacks = 1;
    bool wasOut = true;
    for (int i = 0; i < 100; ++i) {  // two more seconds with the button held
        frames(1);
        // Counts only the change from hidden to shown. The first attack is already in the count,
        // and wasOut starts true so that it is not counted twice.
        if (clawOut() && !wasOut) ++attacks;
        wasOut = clawOut();
    }
    // Each round takes a little longer than the clip's 30 steps. At exactly 30, the starts at 0,
    // 30, 60, 90 and 120 would make five within these 126 steps.
    EXPECT_EQ(attacks, 4) << "a new attack each time the 0.6 s lock is cleared";
    mouse(false);
    // 40 steps are 0.8 s, longer than the 0.6 s clip, so the last attack ends whenever it began.
    // Vertical is still held, and walking resumes at once.
    frames(40);
    EXPECT_FALSE(KittenController::isWater);
    EXPECT_FALSE(clawOut());
    EXPECT_GT(body().velocity().z, 5.0f) << "free to walk again";
}

TEST_F(Kitten, NoAttackInTheAir) {
    // From a height of 6 the ten frames up to the checks are only 0.2 s of falling, about 0.2
    // units.
    KittenController& k = hero(heroScene("kitten_attack_paw", 6.0f));
    mouse(true);
    frames(5);
    EXPECT_FALSE(k.grounded);
    EXPECT_FALSE(KittenController::isWater);
    EXPECT_FALSE(clawOut());
}

TEST_F(Kitten, AHitLocksUntilItsReactionOrTheAttackEndsWhicheverComesFirst) {
    struct Case {
        const char* name;
        bool attack;     // an attack with the 0.9 s pounce clip starts at step 0
        int hitAtStep;   // the hit comes before this step (steps of 0.02 s)
        int unlockStep;  // the step in which the lock is cleared
    };
    // The reaction's 1.3 s are 65 steps, so a hit at step 0 unlocks in step 64 and one at 50 in
    // step 114. A hit at step 10 would last until 74, but the attack's 0.9 s, 45 steps, end first
    // and clear the lock for both.
    const Case cases[] = {
        {"hit alone", false, 0, 64},              // 1.3 s after the hit
        {"hit during the attack", true, 10, 45},  // the attack's end comes first
        {"hit after the attack", true, 50, 114},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        engine().time().frameTime = 0.02;
        input().sensitivity = 1e6f;
        KittenController& k = hero(heroScene("kitten_attack_pounce"));
        int unlocked = -1;
        for (int step = 0; step < 200 && unlocked < 0; ++step) {
            // Pressed for step 0 alone, so no second attack can renew the lock.
            if (c.attack) mouse(step == 0);
            if (step == c.hitAtStep) {
                // Called between frames; state, clip and lock must change within the call, before
                // any step runs.
                k.hittedPlyer();
                EXPECT_EQ(k._characterState, State::Attacking);
                EXPECT_TRUE(k.anim->IsPlaying("kitten_hit"));
                EXPECT_TRUE(KittenController::isWater);
            }
            frames(1);
            // Steps before the hit do not count: in the last case the attack itself unlocks around
            // step 45, ahead of the hit at 50.
            if (step >= c.hitAtStep && !KittenController::isWater) unlocked = step;
        }
        EXPECT_NEAR(unlocked, c.unlockStep, 1);
    }
}

// On the ground the state machine shows the clip the controller chose for the step.
TEST_F(Kitten, ItsStateMachineShowsTheGaitTheControllerChose) {
    struct Case {
        const char* name;
        bool shift;
        float vertical, horizontal;
        const char* state;
    };
    const Case cases[] = {
        {"standing", false, 0, 0, "idle"},
        {"walking", false, 1, 0, "walk"},
        {"walking backward", false, -1, 0, "walk"},
        {"turning in place", false, 0, 1, "walk"},
        {"running", true, 1, 0, "run"},
        {"running backward", true, -1, 0, "run"},
        {"shift held standing", true, 0, 0, "idle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        engine().time().frameTime = 0.02;
        input().sensitivity = 1e6f;
        KittenController& k = hero(animatedHeroScene());
        engine().input().setKey(KeyCode::LeftShift, c.shift);
        input().setAxis("Vertical", c.vertical);
        input().setAxis("Horizontal", c.horizontal);
        frames(5);
        EXPECT_EQ(animator().state(), c.state);
        // The controller plays its clip on the Animation while the Animator picks its own through
        // its states, so the two names agree only if the state machine follows the controller.
        EXPECT_EQ(shown(), k.anim->currentName());
    }
}

// Every attack shows the clip the controller drew for it, whichever of the three it is.
TEST_F(Kitten, ItsStateMachinePlaysTheDrawnAttack) {
    KittenController& k = hero(animatedHeroScene());
    std::set<std::string> seen;
    bool wasAttacking = false;
    mouse(true);
    for (int i = 0; i < 1500 && seen.size() < 3; ++i) {  // 30 s of attacks at most
        frames(1);
        const bool attacking = KittenController::isWater;
        // Compared in the frame where the lock goes up, while aniCounter still holds the index
        // drawn for this attack.
        if (attacking && !wasAttacking) {
            EXPECT_EQ(shown(), k.AttackAnimations[static_cast<std::size_t>(k.aniCounter)]);
            seen.insert(shown());
        }
        wasAttacking = attacking;
    }
    EXPECT_EQ(seen.size(), 3u);
    mouse(false);
    // 1.2 s with the button released, for the running attack to end and the state machine to
    // return to idle.
    frames(60);
    EXPECT_EQ(animator().state(), "idle");
}

TEST_F(Kitten, ANewHeroClearsALockLeftFromTheLastScene) {
    // Being static, the flag outlives scenes. Left true it would lock the next hero from its first
    // step, so a starting hero has to clear it.
    KittenController::isWater = true;
    hero();
    EXPECT_FALSE(KittenController::isWater);
}

}  // namespace
}  // namespace pounce::testing
