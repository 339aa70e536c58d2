/*
 * Keeps the table of autoplay driver settings and turns typed text into a checked DriverSettings
 * field. setDriver looks the name up through driverSetting, then the value in that setting's list,
 * and writes an error naming the accepted choices when either is missing.
 */
#include "driver_settings.h"

#include <fmt/format.h>

namespace pounce::app {

namespace {

// Listed in the order of the Videos enum, because setDriver and videosName convert between the two
// by index.
const char* const kVideoNames[] = {"never", "when-short", "always"};

}  // namespace

const std::vector<DriverSetting>& driverSettings() {
    static const std::vector<DriverSetting> settings = {
        {"videos",
         {kVideoNames[0], kVideoNames[1], kVideoNames[2]},
         "autoplay: watch rewarded videos for coins in the shops: never, when-short (when the "
         "cheapest weapon left on sale costs more than the balance) or always (one on every "
         "visit, and more when short)"},
    };
    return settings;
}

const DriverSetting* driverSetting(const std::string& name) {
    // The table is static and const, so the returned pointer stays valid for the rest of the
    // program.
    for (const DriverSetting& s : driverSettings())
        if (s.name == name) return &s;
    return nullptr;
}

bool setDriver(DriverSettings& settings, const std::string& name, const std::string& value,
               std::string& error) {
    const DriverSetting* s = driverSetting(name);
    if (!s) {
        std::string names;
        for (const DriverSetting& d : driverSettings())
            names += (names.empty() ? "" : ", ") + d.name;
        error = fmt::format("no driver setting \"{}\" (settings: {})", name, names);
        return false;
    }
    for (std::size_t i = 0; i < s->values.size(); ++i)
        if (s->values[i] == value) {
            // The position is the enum value: "when-short" matches at i = 1, which is
            // Videos::WhenShort.
            if (name == "videos") settings.videos = static_cast<Videos>(i);
            return true;
        }
    std::string values;
    for (const std::string& v : s->values)
        values += (values.empty() ? "" : ", ") + v;
    error = fmt::format("--{}: \"{}\" is not one of {}", name, value, values);
    return false;
}

std::string videosName(Videos videos) {
    return kVideoNames[static_cast<int>(videos)];
}

}  // namespace pounce::app
