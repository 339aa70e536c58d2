#pragma once
// The autoplay fighter: steers the hero through the virtual input layer toward the nearest
// live enemy and attacks, until the level's kill target is met, the hero is down, or the time
// runs out. While the hero holds a gun with rounds it shoots (reloading an empty magazine and
// switching to another loaded gun when one runs dry); without one it fights with its claws.
#include <functional>
#include <string>

#include <glm/vec3.hpp>

namespace pounce {
class Engine;
class GameObject;
}  // namespace pounce

namespace pounce::app {

enum class FightEnd { TargetMet, HeroDown, TimeUp, NoHero, Stalled };

struct FightResult {
    FightEnd end = FightEnd::NoHero;
    double seconds = 0.0;  // game time spent
    std::string message;
};

// What a fight achieves, to tell a real stall from a long fight: a stall is `seconds` of game
// time without a kill and without damage dealt or taken. It watches across fights, so a fight
// in short stretches (against a mission clock) is watched as one.
class StallWatch {
  public:
    explicit StallWatch(double seconds) : seconds_(seconds) {}
    // Looks at the fight once more; true when nothing has been achieved for `seconds`.
    // `hero` is the object tagged "Player" (or null), as the caller has just found it.
    bool stalled(Engine& engine, const GameObject* hero);
    double seconds() const { return seconds_; }

  private:
    double seconds_;
    bool seen_ = false;
    double since_ = 0.0;  // game time of the last change
    long long kills_ = 0;
    long long heroHealth_ = 0;
    long long enemyHealth_ = 0;
};

// How a player fights, where players differ. The default is the sharpest: no aim error, no
// delay, guns whenever there are rounds.
struct FighterStyle {
    bool guns = true;          // false: the claws alone, guns or not
    float aimError = 0.0f;     // at most this many degrees off on each new target
    double reaction = 0.0;     // game seconds before it strikes or fires at a new target
    float dodge = 0.0f;        // the chance that a blow taken makes it step back a moment
    float attackShare = 1.0f;  // the share of each second in which it strikes or fires at all
    bool earlyReload = false;  // reloads a half-spent magazine while no enemy is in range
    bool freshStarts = true;   // starts a level again when the hero begins it worn down
    // With a gun, how far it keeps from the enemy it shoots at: a careless player walks on
    // into the enemy's reach.
    float gunDistance = 9.0f;
    // The chance, in each second of the fight, that its attention slips for `lapseSeconds`:
    // it stands where it is and does nothing.
    float lapseChance = 0.0f;
    double lapseSeconds = 0.0;
};

// Ends as Stalled when a watch is given and it sees a stall.
FightResult fight(Engine& engine, double maxGameSeconds, StallWatch* stall = nullptr,
                  const FighterStyle& style = {});
const char* fightEndName(FightEnd e);

// Walks the hero to `goal` round the obstacles, as the fighter does, clawing at enemies in
// reach on the way, until it stands within `within` units of it (true), or the hero is down,
// the game stands still or `maxGameSeconds` have passed (false). `afterFrame` runs after every
// frame of the walk.
bool walkTo(Engine& engine, glm::vec3 goal, float within, double maxGameSeconds,
            const std::function<void()>& afterFrame = {});

}  // namespace pounce::app
