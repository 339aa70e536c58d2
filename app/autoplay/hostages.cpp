// Leading hostages: the hero waits for them to come up, walks to the pick-up zone, and gives
// them time to come in.
#include <vector>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "game/level/follow_player.h"
#include "game/level/trigger_hostage.h"
#include "level_fight.h"
#include "narration.h"

namespace pounce::app::road {

namespace {

// How near the pick-up zone's centre the hero goes, and the game time it gives the hostages to
// come up to it, the walk to the zone and the hostages to come in.
constexpr float kZoneReach = 1.0f;
constexpr double kGatherLimit = 15.0;
constexpr double kLeadLimit = 40.0;
constexpr double kPickLimit = 15.0;
// A hostage this near the hero is with it (it stands idle within 4 units).
constexpr float kWithHero = 4.5f;

bool picked(GameObject& hostage) {
    auto* mark = hostage.getComponent<game::ControllerHostage>();
    return mark && mark->enabled();
}

bool withHero(GameObject& hostage) {
    GameObject* hero = Object::FindWithTag("Player");
    return hero &&
           glm::distance(hero->transform().position(), hostage.transform().position()) <= kWithHero;
}

template <class Test>
bool everyHostage(const std::vector<GameObject*>& hostages, Test test) {
    for (GameObject* h : hostages)
        if (!test(*h)) return false;
    return true;
}

}  // namespace

void leadHostages(Toolkit& t) {
    Scene* scene = t.engine().scenes().activeScene();
    GameObject* zone = nullptr;
    std::vector<GameObject*> hostages;
    if (scene)
        scene->forEachObject([&](GameObject& o) {
            if (!zone && o.getComponent<game::TriggerHostage>()) zone = &o;
            if (o.getComponent<game::followPlayer>()) hostages.push_back(&o);
        });
    if (!zone || hostages.empty()) {
        t.say(zone ? "no hostages to lead" : "no pick-up zone for the hostages");
        return;
    }
    t.say(fmt::format("leading {} to the pick-up zone",
                      count(hostages.size(), "hostage", "hostages")));
    // They come up to the hero by themselves first.
    t.waitFor([&] { return everyHostage(hostages, withHero); }, kGatherLimit);
    if (!walkTo(t.engine(), zone->transform().position(), kZoneReach, kLeadLimit))
        return t.say("the hero did not reach the pick-up zone");
    t.waitFor([&] { return everyHostage(hostages, picked); }, kPickLimit);
    long n = 0;
    for (GameObject* h : hostages)
        n += picked(*h) ? 1 : 0;
    t.say(fmt::format("{} of {} in the pick-up zone; the clock shows {}", n,
                      count(hostages.size(), "hostage", "hostages"), clockText()));
}

}  // namespace pounce::app::road
