#pragma once
// The help dialog, shown on every entry until the player asks never to see it again, with a
// figure that steps along waypoints, one step per press of A.
#include <vector>

#include "engine/component.h"
#include "engine/describe.h"

namespace pounce::game {

class HelpTutorial : public Component {
  public:
    std::vector<Ref<Transform>> waypoints;
    float m_speed = 1.0f;
    Ref<GameObject> player1;
    int i = 0;
    bool moving = false;
    Ref<GameObject> Help_dialog;

    void start() override;
    void update() override;
    void Exit_btn();
    void NverShow();
    void next_btn() {}
    // The tween's completion message: the step is over, the next press may start another.
    void Done();

    static void describe(TypeBuilder<HelpTutorial>& t);
};

}  // namespace pounce::game
