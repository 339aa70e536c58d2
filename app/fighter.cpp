#include "fighter.h"

#include "engine/engine.h"

namespace pounce::app {

const char* fightEndName(FightEnd e) {
    switch (e) {
        case FightEnd::TargetMet: return "target met";
        case FightEnd::HeroDown: return "hero down";
        case FightEnd::TimeUp: return "time up";
        case FightEnd::NoHero: return "no hero";
    }
    return "?";
}

FightResult fight(Engine&, double) {
    FightResult r;
    r.message = "fight is not available yet";
    return r;
}

}  // namespace pounce::app
