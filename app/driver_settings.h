#pragma once
// The autoplay driver's settings: how the player it plays behaves where the game leaves the
// player a choice. Each setting is a `pounce play` option of its own name (`--videos`) and may be
// an axis of a sweep's grid (`--driver videos=never,when-short`). The first value of each is its
// default. The skill is drawn from the run's seed within its range, so seeds spread outcomes.
#include <string>
#include <utility>
#include <vector>

#include "engine/result.h"

namespace pounce::app {

// Whether the player watches rewarded videos for coins in the shops' coin dialogs.
enum class Videos {
    Never,
    WhenShort,  // when short of the weapon it wants next (the cheapest left, or a saver's goal)
    Always,     // one on every visit to a shop that offers them, and more when short
};

// How well the player fights: aim error, reaction delay, how often it dodges and whether it
// reloads early, each drawn from the run's seed within the skill's range.
enum class Skill { Expert, Casual, Novice };

// How the player spends coins on weapons.
enum class Shopping {
    Greedy,  // buys the first weapon it can afford
    Saver,   // saves for the dearest weapon it has seen and does not carry
    Never,
};

// What the player fights with.
enum class Arms {
    Guns,   // the best carried gun for the range, the claws up close
    Claws,  // the claws alone
};

struct DriverSettings {
    Videos videos = Videos::Never;
    Skill skill = Skill::Expert;
    Shopping shopping = Shopping::Greedy;
    Arms weapons = Arms::Guns;
};

// One setting: its name (the play option's) and its values, the default first.
struct DriverSetting {
    std::string name;
    std::vector<std::string> values;
    std::string help;
};

const std::vector<DriverSetting>& driverSettings();
const DriverSetting* driverSetting(const std::string& name);

// Sets `name` to `value`, or says why not ("--videos: ...") for an unknown name or value.
Result<void> setDriver(DriverSettings& settings, const std::string& name, const std::string& value);

std::string videosName(Videos videos);
// The value of each setting as its option names it, by setting name: {"videos": "never", ...}.
std::vector<std::pair<std::string, std::string>> driverValues(const DriverSettings& settings);

}  // namespace pounce::app
