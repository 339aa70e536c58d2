/*
 * Builds and rebuilds the engine that a test runs on, and puts scenes into it. A restart registers
 * the types, drops the old engine, makes a new one and then loads the scene index; loading and
 * lookups work on that engine. Problems are recorded as non-fatal test failures, so the helpers
 * still return and the test carries on.
 */
#include "game_fixture.h"

#include <algorithm>

#include "engine/log.h"

#include "game/game_setup.h"
#include "kits/kit_setup.h"

#ifndef POUNCE_CONTENT_DIR
#define POUNCE_CONTENT_DIR "content"
#endif

namespace pounce::testing {

namespace {
void registerOnce() {
    // A local static is initialised once per process, so later restarts skip the registration.
    static const bool once = [] {
        registerPlatformTypes();
        game::registerGameTypes();
        return true;
    }();
    (void)once;
}
}  // namespace

void GameFixture::restart(const std::string& prefsPath, std::uint64_t seed) {
    registerOnce();
    // The old engine is destroyed before the new one is built, so the two never share a
    // preferences file. Pointers into its scenes are dead from here.
    engine_.reset();
    EngineOptions o;
    o.contentDir = POUNCE_CONTENT_DIR;
    o.prefsPath = prefsPath;
    o.seed = seed;
    engine_ = std::make_unique<Engine>(o);
    installPlatform(*engine_);
    if (auto e = engine_->scenes().loadIndex()) ADD_FAILURE() << e->message;
}

int GameFixture::logCount(const std::string& line) const {
    const auto& lines = engine_->log().lines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

bool GameFixture::loggedStart(const std::string& prefix) const {
    const auto& lines = engine_->log().lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

Scene& GameFixture::loadInline(const std::string& json, const std::string& name) {
    auto loaded = engine_->scenes().content().compileScene(json, "inline scene", name);
    if (!loaded) {
        ADD_FAILURE() << loaded.error().message;
        // An empty scene stands in after a failure because the caller needs a valid reference.
        return engine_->scenes().startEmpty(name);
    }
    engine_->scenes().startBlueprint(loaded.value());
    return *engine_->scenes().activeScene();
}

Scene& GameFixture::loadBuilt(const std::string& name) {
    std::string error;
    if (!engine_->scenes().startWith(name, &error)) {
        ADD_FAILURE() << error;
        return engine_->scenes().startEmpty(name);
    }
    return *engine_->scenes().activeScene();
}

GameObject* GameFixture::find(const std::string& path) {
    Scene* s = engine_->scenes().activeScene();
    return s ? s->find(path) : nullptr;
}

}  // namespace pounce::testing
