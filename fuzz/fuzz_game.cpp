/*
 * Builds the engine a harness plays its input in, registering the types first and reading the
 * scene index last, with preferences kept in memory.
 */
#include "fuzz_game.h"

#include "engine/scene_manager.h"
#include "session.h"

#include "kits/kit_setup.h"

namespace pounce::fuzz {

std::filesystem::path gameContentDir() {
    return POUNCE_CONTENT_DIR;
}

std::unique_ptr<Engine> freshEngine() {
    return freshEngine(gameContentDir());
}

std::unique_ptr<Engine> freshEngine(const std::filesystem::path& contentDir) {
    app::registerAllTypes();
    EngineOptions o;
    o.contentDir = contentDir;
    o.prefsPath = ":memory:";
    auto engine = std::make_unique<Engine>(o);
    engine->log().setSink([](const std::string&, LogLevel) {});
    installPlatform(*engine);
    // A true result means failure here: the engine is destroyed and the caller gets null.
    if (engine->scenes().loadIndex()) return nullptr;
    return engine;
}

}  // namespace pounce::fuzz
