/*
 * Marks and unmarks hostages as they cross the zone, using the enabled flag of ControllerHostage
 * as the picked state, so there is no second variable to keep in step.
 */
#include "game/level/trigger_hostage.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "physics/capsule_collider.h"

namespace pounce::game {

void TriggerHostage::onTriggerEnter(Collider& other) {
    Debug::Log(" aloso Hosatge picked ");
    GameObject& body = other.gameObject();
    if (!body.getComponent<CapsuleCollider>() || !body.compareTag("Hostage")) return;
    Debug::Log("Hosatge picked ");
    // A capsule tagged as a hostage may still lack the mark: then there is nothing to switch.
    if (auto* mark = body.getComponent<ControllerHostage>()) mark->mark(true);
}

void TriggerHostage::onTriggerExit(Collider& other) {
    Debug::Log("Hosatge not picked ");
    // No capsule or tag test is needed here: unmarking a hostage that was never marked changes
    // nothing.
    if (auto* mark = other.gameObject().getComponent<ControllerHostage>()) mark->mark(false);
}

void ControllerHostage::mark(bool picked) {
    // Repeated calls stop here, so the trace holds only real changes.
    if (enabled() == picked) return;
    setEnabled(picked);
    Engine::current().trace().event("hostage",
                                    {{"hostage", gameObject().name()}, {"picked", picked}});
}

}  // namespace pounce::game
