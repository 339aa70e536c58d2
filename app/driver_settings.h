#pragma once
// The autoplay driver's settings: how the player it plays behaves where the game leaves the
// player a choice. Each setting is a `pounce play` option of its own name (`--videos`) and may be
// an axis of a sweep's grid (`--driver videos=never,when-short`). The first value of each is its
// default, and with every default the driver plays as it always has.
#include <string>
#include <vector>

namespace pounce::app {

// Whether the player watches rewarded videos for coins in the shops' coin dialogs.
enum class Videos {
    Never,
    WhenShort,  // when the cheapest weapon left on sale in the shop costs more than it has
    Always,     // one on every visit to a shop that offers them, and more when short
};

struct DriverSettings {
    Videos videos = Videos::Never;
};

// One setting: its name (the play option's) and its values, the default first.
struct DriverSetting {
    std::string name;
    std::vector<std::string> values;
    std::string help;
};

const std::vector<DriverSetting>& driverSettings();
const DriverSetting* driverSetting(const std::string& name);

// Sets `name` to `value`; false with `error` ("--videos: ...") for an unknown name or value.
bool setDriver(DriverSettings& settings, const std::string& name, const std::string& value,
               std::string& error);

std::string videosName(Videos videos);

}  // namespace pounce::app
