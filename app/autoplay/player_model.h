#pragma once
// The player the driver plays as: how well it fights, how it spends coins and how long it
// lingers, each drawn once from the run's seed within its skill, and what it fights with. The
// run's summary tells all of it.
#include <nlohmann/json.hpp>

#include "driver_settings.h"
#include "fighter.h"
#include "shopper_style.h"

namespace pounce::app::road {

class PlayerModel {
  public:
    // Draws the player's traits from the engine's random source: call it once, at the start.
    explicit PlayerModel(const DriverSettings& settings);

    const DriverSettings& settings() const { return settings_; }
    const FighterStyle& style() const { return style_; }
    const ShopperStyle& shopper() const { return shopper_; }
    // Seconds it looks at a level's cleared dialog before it presses on.
    double linger() const { return linger_; }
    // The settings and the traits drawn, for the summary.
    nlohmann::json describe() const;

  private:
    DriverSettings settings_;
    float talent_ = 1.0f;  // where in its skill's range the player stands: 0 worst, 1 best
    FighterStyle style_;
    ShopperStyle shopper_;
    double linger_ = 0.0;
};

}  // namespace pounce::app::road
