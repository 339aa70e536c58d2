#pragma once
// A hostage walks after the hero on the navigation mesh and stands idle once it is within
// reach of the hero. Its state machine, when it has one, hears the same as "Speed" (0
// standing, 1 walking).
#include "engine/assets.h"
#include "engine/component.h"
#include "engine/describe.h"

namespace pounce {
class Animation;
class Animator;
class NavMeshAgent;
}  // namespace pounce

namespace pounce::game {

class followPlayer : public Component {
  public:
    const AnimationClip* walk = nullptr;
    const AnimationClip* idle = nullptr;
    Ref<NavMeshAgent> nav;
    Ref<GameObject> Player;  // the hero; looked up by its tag while unset

    // At this distance from the hero or nearer the hostage stands still.
    static constexpr float kIdleDistance = 4.0f;

    void start() override;
    void update() override;

    static void describe(TypeBuilder<followPlayer>& t);

  private:
    void play(const AnimationClip* clip, bool walking);

    Ref<Animation> anim_;
    Ref<Animator> animator_;
    Ref<NavMeshAgent> agent_;  // the hostage's own agent, switched off near the hero
};

}  // namespace pounce::game
