/*
 * Translates the autoplay settings between their option words and their enum values. The name
 * arrays are the common ground: the settings table lists their words in the same order, setDriver
 * turns a matched word's position into the enumerator, and videosName and driverValues index the
 * arrays by enumerator to get the word back. Error texts are built from that table too, so they
 * list exactly what is accepted.
 */
#include "driver_settings.h"

#include <fmt/format.h>

namespace pounce::app {

namespace {

// Word order must follow the enumerators in the header, since positions are cast to them and back.
const char* const kVideoNames[] = {"never", "when-short", "always"};
const char* const kSkillNames[] = {"expert", "casual", "novice"};
const char* const kShoppingNames[] = {"greedy", "saver", "never"};
const char* const kArmsNames[] = {"guns", "claws"};

}  // namespace

const std::vector<DriverSetting>& driverSettings() {
    // Built on the first call and kept until the program ends, so pointers handed out by
    // driverSetting stay valid.
    static const std::vector<DriverSetting> settings = {
        {"videos",
         {kVideoNames[0], kVideoNames[1], kVideoNames[2]},
         "autoplay: watch rewarded videos for coins in the shops: never, when-short (when short "
         "of the weapon it wants next) or always (one on every "
         "visit, and more when short)"},
        {"skill",
         {kSkillNames[0], kSkillNames[1], kSkillNames[2]},
         "autoplay: how well the player fights (aim, reaction, dodging, early reloads, attention), "
         "how it shops and lingers, drawn from the seed within the skill: expert, casual or "
         "novice"},
        {"shopping",
         {kShoppingNames[0], kShoppingNames[1], kShoppingNames[2]},
         "autoplay: how the player spends coins on weapons: greedy (the first it can afford), "
         "saver (saves for the dearest weapon it has seen) or never"},
        {"weapons",
         {kArmsNames[0], kArmsNames[1]},
         "autoplay: what the player fights with: guns (the best carried gun for the range) or "
         "claws (the claws alone)"},
    };
    return settings;
}

// Matches the exact spelling, case included; null for an unknown name.
const DriverSetting* driverSetting(const std::string& name) {
    for (const DriverSetting& s : driverSettings())
        if (s.name == name) return &s;
    return nullptr;
}

Result<void> setDriver(DriverSettings& settings, const std::string& name,
                       const std::string& value) {
    const DriverSetting* s = driverSetting(name);
    if (!s) {
        std::string names;
        for (const DriverSetting& d : driverSettings())
            names += (names.empty() ? "" : ", ") + d.name;
        return failure(fmt::format("no driver setting \"{}\" (settings: {})", name, names));
    }
    // "never" is found at 0 for videos but at 2 for shopping, each the position of Never in its
    // own enum.
    for (std::size_t i = 0; i < s->values.size(); ++i)
        if (s->values[i] == value) {
            // A setting added to the table needs a line here as well, or setting it would succeed
            // and change nothing.
            if (name == "videos") settings.videos = static_cast<Videos>(i);
            if (name == "skill") settings.skill = static_cast<Skill>(i);
            if (name == "shopping") settings.shopping = static_cast<Shopping>(i);
            if (name == "weapons") settings.weapons = static_cast<Arms>(i);
            return {};
        }
    // Reached only when no value matched, with `settings` untouched.
    std::string values;
    for (const std::string& v : s->values)
        values += (values.empty() ? "" : ", ") + v;
    return failure(fmt::format("--{}: \"{}\" is not one of {}", name, value, values));
}

std::string videosName(Videos videos) {
    return kVideoNames[static_cast<int>(videos)];
}

// Feeding these pairs back through setDriver gives the same settings.
std::vector<std::pair<std::string, std::string>> driverValues(const DriverSettings& settings) {
    return {{"videos", kVideoNames[static_cast<int>(settings.videos)]},
            {"skill", kSkillNames[static_cast<int>(settings.skill)]},
            {"shopping", kShoppingNames[static_cast<int>(settings.shopping)]},
            {"weapons", kArmsNames[static_cast<int>(settings.weapons)]}};
}

}  // namespace pounce::app
