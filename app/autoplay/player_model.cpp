#include "player_model.h"

#include <cmath>

#include "engine/random.h"

namespace pounce::app::road {

namespace {

// The range each trait is drawn from, by skill.
struct SkillRange {
    float aimError[2];  // degrees
    float reaction[2];  // seconds
    float dodge[2];     // chance
    float attack[2];    // share of each second
    float earlyReload;  // chance that the player is one who reloads early
};

SkillRange rangeOf(Skill skill) {
    switch (skill) {
        case Skill::Expert:
            return {{0.0f, 1.0f}, {0.0f, 0.12f}, {0.2f, 0.5f}, {1.0f, 1.0f}, 1.0f};
        case Skill::Casual:
            return {{8.0f, 16.0f}, {0.5f, 1.0f}, {0.0f, 0.1f}, {0.2f, 0.4f}, 0.5f};
        case Skill::Novice:
            return {{12.0f, 25.0f}, {0.8f, 1.5f}, {0.0f, 0.05f}, {0.1f, 0.3f}, 0.0f};
    }
    return {};
}

float draw(const float (&range)[2]) {
    return Random::Range(range[0], range[1]);
}

double rounded(double v) {
    return std::round(v * 1e3) / 1e3;
}

}  // namespace

PlayerModel::PlayerModel(const DriverSettings& settings) : settings_(settings) {
    const SkillRange r = rangeOf(settings.skill);
    style_.guns = settings.weapons == Arms::Guns;
    style_.aimError = draw(r.aimError);
    style_.reaction = draw(r.reaction);
    style_.dodge = draw(r.dodge);
    style_.attackShare = draw(r.attack);
    style_.earlyReload = Random::value() < r.earlyReload;
    // An expert starts a level again when the last one left the hero worn down; a novice plays
    // on with whatever health it has, and a casual player may do either.
    style_.freshStarts = settings.skill == Skill::Expert ||
                         (settings.skill == Skill::Casual && Random::value() < 0.5f);
}

nlohmann::json PlayerModel::describe() const {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [name, value] : driverValues(settings_))
        j[name] = value;
    j["aim_error_degrees"] = rounded(style_.aimError);
    j["reaction_seconds"] = rounded(style_.reaction);
    j["dodge_chance"] = rounded(style_.dodge);
    j["attack_share"] = rounded(style_.attackShare);
    j["early_reload"] = style_.earlyReload;
    return j;
}

}  // namespace pounce::app::road
