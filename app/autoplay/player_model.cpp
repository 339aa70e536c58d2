#include "player_model.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "engine/random.h"
#include "game/weapons/shop_weapons.h"

namespace pounce::app::road {

namespace {

// A trait's range within a skill: its value for the worst player of the skill, then for the
// best.
struct Span {
    float worst;
    float best;
};

// The range each trait is drawn from, by skill. The skills' ranges meet or overlap a little at
// their ends, as people's do, but the middle of each lies well apart from the next.
struct SkillRange {
    Span aimError;      // degrees
    Span reaction;      // seconds
    Span dodge;         // chance
    Span attack;        // share of each second
    float earlyReload;  // chance that the player is one who reloads early
    Span gunDistance;   // units
    Span lapseChance;   // in each second
    float lapseSeconds;
    // Shopping and pace.
    Span reserve;  // coins, for a greedy player
    int mostTripEvery;
    Span linger;  // seconds
};

SkillRange rangeOf(Skill skill) {
    switch (skill) {
        case Skill::Expert:
            return {{1.5f, 0.0f}, {0.15f, 0.0f}, {0.2f, 0.5f}, {1.0f, 1.0f}, 1.0f,
                    {9.0f, 9.0f}, {0.0f, 0.0f},  0.0f,         {500, 0},     1,
                    {1.0f, 0.2f}};
        case Skill::Casual:
            return {{20.0f, 6.0f}, {1.1f, 0.4f},  {0.0f, 0.15f}, {0.12f, 0.5f}, 0.5f,
                    {1.5f, 9.0f},  {0.08f, 0.0f}, 1.5f,          {800, 200},    2,
                    {4.0f, 1.0f}};
        case Skill::Novice:
            return {{28.0f, 12.0f}, {1.6f, 0.8f},  {0.0f, 0.05f}, {0.1f, 0.3f}, 0.0f,
                    {1.0f, 6.0f},   {0.1f, 0.01f}, 2.5f,          {500, 0},     3,
                    {8.0f, 2.0f}};
    }
    return {};
}

// A fighting trait for a player of this talent: its place in the range, moved a little by
// chance so that two players of one talent still differ.
float drawFor(float talent, Span span) {
    const float at = std::clamp(talent + Random::Range(-0.15f, 0.15f), 0.0f, 1.0f);
    return span.worst + (span.best - span.worst) * at;
}

float drawAnywhere(Span span) {
    return Random::Range(std::min(span.worst, span.best), std::max(span.worst, span.best));
}

// The weapons sold in the shops, each once, by the hero's name, in the table's order.
std::vector<std::string_view> weaponsOnSale() {
    std::vector<std::string_view> names;
    for (const game::ShopWeapon& w : game::kShopWeapons)
        if (std::find(names.begin(), names.end(), w.heroWeapon) == names.end())
            names.push_back(w.heroWeapon);
    return names;
}

double rounded(double v) {
    return std::round(v * 1e3) / 1e3;
}

}  // namespace

PlayerModel::PlayerModel(const DriverSettings& settings) : settings_(settings) {
    const SkillRange r = rangeOf(settings.skill);
    talent_ = Random::value();
    style_.guns = settings.weapons == Arms::Guns;
    style_.aimError = drawFor(talent_, r.aimError);
    style_.reaction = drawFor(talent_, r.reaction);
    style_.dodge = drawFor(talent_, r.dodge);
    style_.attackShare = drawFor(talent_, r.attack);
    style_.earlyReload = Random::value() < r.earlyReload;
    style_.gunDistance = drawFor(talent_, r.gunDistance);
    style_.lapseChance = drawFor(talent_, r.lapseChance);
    style_.lapseSeconds = r.lapseSeconds;
    // An expert starts a level again when the last one left the hero worn down; a novice plays
    // on with whatever health it has, and a casual player may do either.
    style_.freshStarts = settings.skill == Skill::Expert ||
                         (settings.skill == Skill::Casual && Random::value() < 0.5f);

    shopper_.shopping = settings.shopping;
    // Half the players have a weapon they want first, any of those on sale.
    const std::vector<std::string_view> onSale = weaponsOnSale();
    if (Random::value() < 0.5f && !onSale.empty())
        shopper_.favourite = std::string(
            onSale[static_cast<std::size_t>(Random::Range(0, static_cast<int>(onSale.size())))]);
    if (settings.shopping == Shopping::Greedy)
        shopper_.reserve = static_cast<int>(std::round(drawAnywhere(r.reserve) / 10.0f)) * 10;
    shopper_.tripEvery = Random::Range(1, r.mostTripEvery + 1);
    linger_ = drawAnywhere(r.linger);
}

nlohmann::json PlayerModel::describe() const {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [name, value] : driverValues(settings_))
        j[name] = value;
    j["talent"] = rounded(talent_);
    j["aim_error_degrees"] = rounded(style_.aimError);
    j["reaction_seconds"] = rounded(style_.reaction);
    j["dodge_chance"] = rounded(style_.dodge);
    j["attack_share"] = rounded(style_.attackShare);
    j["early_reload"] = style_.earlyReload;
    j["gun_distance"] = rounded(style_.gunDistance);
    j["lapse_chance"] = rounded(style_.lapseChance);
    j["fresh_starts"] = style_.freshStarts;
    j["favourite_weapon"] =
        shopper_.favourite.empty() ? nlohmann::json() : nlohmann::json(shopper_.favourite);
    j["coins_kept_back"] = shopper_.reserve;
    j["shops_after_every"] = shopper_.tripEvery;
    j["linger_seconds"] = rounded(linger_);
    return j;
}

}  // namespace pounce::app::road
