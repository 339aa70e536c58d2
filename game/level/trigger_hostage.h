#pragma once
// The pick-up zone of a hostage level: a hostage standing in its trigger volume is marked as
// picked (its ControllerHostage switched on) and unmarked when it walks out again.
#include "engine/component.h"
#include "engine/describe.h"
#include "physics/collision_listener.h"

namespace pounce::game {

class TriggerHostage : public Component, public CollisionListener {
  public:
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    static void describe(TypeBuilder<TriggerHostage>&) {}
};

// The mark of a hostage: switched off in the scene, on while the hostage is in the zone.
class ControllerHostage : public Component {
  public:
    // Switches the mark; a change is an event of the trace.
    void mark(bool picked);

    static void describe(TypeBuilder<ControllerHostage>&) {}
};

// Carried by scene objects of hostage levels; no behaviour of its own.
class GetHostage : public Component {
  public:
    static void describe(TypeBuilder<GetHostage>&) {}
};

}  // namespace pounce::game
