// The game as the benchmarks start it: every type registered once per process, the platform's
// systems installed, this tree's content, and the build list read unless a benchmark loads its
// scenes from text.
#pragma once

#include <memory>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene_manager.h"
#include "game/game_setup.h"
#include "game/level/player_health.h"
#include "kits/kit_setup.h"

namespace pounce::bench {

inline void registerGameTypesOnce() {
    static const bool registered = [] {
        registerPlatformTypes();
        game::registerGameTypes();
        return true;
    }();
    (void)registered;
}

inline std::unique_ptr<Engine> newGame(bool readBuildList = true) {
    registerGameTypesOnce();
    EngineOptions o;
    o.contentDir = POUNCE_CONTENT_DIR;
    auto engine = std::make_unique<Engine>(o);
    installPlatform(*engine);
    if (readBuildList) engine->scenes().loadIndex();
    return engine;
}

// So much health that the enemies never bring the hero down: every measured frame is a frame
// of play.
inline constexpr int kUndying = 1 << 30;

inline void makeHeroTough() {
    if (GameObject* hero = Object::FindWithTag("Player"))
        if (auto* health = hero->getComponent<game::PlayerHealth>())
            health->CurrentHealth = kUndying;
}

}  // namespace pounce::bench
