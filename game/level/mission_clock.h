#pragma once
// The time limit of a timed mission: when its scene starts, the mission clock's process-wide
// minutes and seconds are set to it, before the clock's first frame.
#include "engine/component.h"
#include "engine/describe.h"

namespace pounce::game {

class MissionClock : public Component {
  public:
    float minutes = 2.0f;
    float seconds = 30.0f;

    void awake() override;

    static void describe(TypeBuilder<MissionClock>& t);
};

}  // namespace pounce::game
