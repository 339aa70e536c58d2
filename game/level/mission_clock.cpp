/*
 * Copies its own two fields into DisplayTimer's statics on awake, replacing whatever an earlier
 * scene left in them.
 */
#include "game/level/mission_clock.h"

#include "engine/registry.h"
#include "game/level/display_timer.h"

namespace pounce::game {

void MissionClock::awake() {
    DisplayTimer::minutes = minutes;
    DisplayTimer::seconds = seconds;
}

void MissionClock::describe(TypeBuilder<MissionClock>& t) {
    t.field("minutes", &MissionClock::minutes).field("seconds", &MissionClock::seconds);
}

}  // namespace pounce::game
