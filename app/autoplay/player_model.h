#pragma once
// The player the driver plays as: how well it fights (drawn once from the run's seed within its
// skill), how it spends coins, and what it fights with. The run's summary tells all of it.
#include <nlohmann/json.hpp>

#include "driver_settings.h"
#include "fighter.h"

namespace pounce::app::road {

class PlayerModel {
  public:
    // Draws the player's traits from the engine's random source: call it once, at the start.
    explicit PlayerModel(const DriverSettings& settings);

    const DriverSettings& settings() const { return settings_; }
    const FighterStyle& style() const { return style_; }
    // The settings and the traits drawn, for the summary.
    nlohmann::json describe() const;

  private:
    DriverSettings settings_;
    FighterStyle style_;
};

}  // namespace pounce::app::road
