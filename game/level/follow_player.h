#pragma once
// A hostage walks after the hero on the navigation mesh and stands idle once it is within
// reach of the hero.
#include "engine/assets.h"
#include "engine/component.h"
#include "engine/describe.h"

namespace pounce {
class Animation;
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
    void play(const AnimationClip* clip);

    Ref<Animation> anim_;
    Ref<NavMeshAgent> agent_;  // the hostage's own agent, switched off near the hero
};

}  // namespace pounce::game
