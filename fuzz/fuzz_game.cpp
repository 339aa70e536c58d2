/*
 * Registers the game's types, builds an engine, silences its log and installs the platform; a
 * truthy result from loadIndex means an error and gives null.
 */
#include "fuzz_game.h"

#include "engine/scene_manager.h"
#include "session.h"

#include "kits/kit_setup.h"

namespace pounce::fuzz {

std::unique_ptr<Engine> freshEngine() {
    app::registerAllTypes();
    EngineOptions o;
    o.contentDir = POUNCE_CONTENT_DIR;
    o.prefsPath = ":memory:";
    auto engine = std::make_unique<Engine>(o);
    engine->log().setSink([](const std::string&, LogLevel) {});
    installPlatform(*engine);
    if (engine->scenes().loadIndex()) return nullptr;
    return engine;
}

}  // namespace pounce::fuzz
