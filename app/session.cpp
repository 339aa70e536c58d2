#include "session.h"

#include <fmt/format.h>

#include "engine/scene_manager.h"
#include "game/game_setup.h"
#include "kits/kit_setup.h"

namespace pounce::app {

void registerAllTypes() {
    static const bool once = [] {
        registerPlatformTypes();
        game::registerGameTypes();
        return true;
    }();
    (void)once;
}

std::unique_ptr<Session> Session::start(const SessionOptions& o, std::string& error) {
    registerAllTypes();
    EngineOptions eo;
    eo.contentDir = o.contentDir;
    eo.prefsPath = o.prefsPath;
    eo.seed = o.seed;
    eo.frameTime = o.frameTime;
    auto s = std::unique_ptr<Session>(new Session());
    s->engine_ = std::make_unique<Engine>(eo);
    Engine& e = *s->engine_;
    if (!o.traceFile.empty() && !e.trace().openFile(o.traceFile)) {
        error = fmt::format("cannot write the trace file {}", o.traceFile);
        return nullptr;
    }
    installPlatform(e);
    if (auto err = e.scenes().loadIndex()) {
        error = err->message;
        return nullptr;
    }
    const auto& build = e.scenes().content().buildList();
    std::string first = o.scene;
    if (first.empty()) {
        if (build.empty()) {
            error =
                (e.scenes().content().dir() / "build.json").string() + ": the build lists no scene";
            return nullptr;
        }
        first = build.front();
    }
    if (!e.scenes().startWith(first, &error)) return nullptr;
    return s;
}

}  // namespace pounce::app
