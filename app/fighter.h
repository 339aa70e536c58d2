#pragma once
// The autoplay fighter: steers the hero through the virtual input layer toward the nearest
// live enemy and attacks, until the level's kill target is met, the hero is down, or the time
// runs out. While the hero holds a gun with rounds it shoots (reloading an empty magazine and
// switching to another loaded gun when one runs dry); without one it fights with its claws.
#include <string>

namespace pounce {
class Engine;
}

namespace pounce::app {

enum class FightEnd { TargetMet, HeroDown, TimeUp, NoHero };

struct FightResult {
    FightEnd end = FightEnd::NoHero;
    double seconds = 0.0;  // game time spent
    std::string message;
};

FightResult fight(Engine& engine, double maxGameSeconds);
const char* fightEndName(FightEnd e);

}  // namespace pounce::app
