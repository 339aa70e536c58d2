#pragma once
// Level suites: the process-wide level values back at their start-up state before each test,
// and a record of the trace events of one kind.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/characters/example_shop_controller.h"
#include "game/hero/kitten_controller.h"
#include "game/level/level_controller.h"
#include "game/level/level_spawner.h"
#include "game/level/spawner_list.h"
#include "game_fixture.h"

namespace pounce::testing {

inline void resetLevelStatics() {
    game::InGamelevleGreen::totalEnemies = 0;
    game::InGamelevleGreen::isGameStopped = false;
    game::Level1::death_counter = 0;
    game::Level1::totalEnimiesLenght = 0;
    game::Level1::SpawnCount = 0;
    game::ExampleShopController::currentSelectedCharacterIndex = 0;
    game::SpawnerList::amountThings = 0;
    game::KittenController::isWater = false;
}

class LevelFixture : public GameFixture {
  protected:
    void SetUp() override {
        resetLevelStatics();
        GameFixture::SetUp();
        watchTrace();
    }
    // The engine goes first: tearing its scene down still writes to the trace.
    void TearDown() override { engine_.reset(); }
    // A new run of the game: a fresh engine and store, the level values at start-up.
    void freshGame(const std::string& prefsPath = ":memory:") {
        resetLevelStatics();
        restart(prefsPath);
        watchTrace();
    }
    std::vector<nlohmann::json> traced(const std::string& kind) const {
        std::vector<nlohmann::json> out;
        for (const auto& [k, d] : events_)
            if (k == kind) out.push_back(d);
        return out;
    }
    bool logged(const std::string& line) const { return logCount(line) > 0; }

  private:
    void watchTrace() {
        events_.clear();
        engine_->trace().addListener([this](const std::string& kind, const nlohmann::json& d) {
            events_.emplace_back(kind, d);
        });
    }
    std::vector<std::pair<std::string, nlohmann::json>> events_;
};

}  // namespace pounce::testing
