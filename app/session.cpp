/*
 * Builds a running game from a set of options and later answers questions about how the run began.
 * Session::start creates the engine, fills the store, opens the trace, installs the systems, loads
 * the content and starts the first scene; a step that fails puts its reason in `error` and gives
 * back null. On the way it keeps the store's values, the count of content errors and the skipped
 * trace kinds that occur, which the other methods compare with or report from.
 */
#include "session.h"

#include <cstdlib>
#include <filesystem>

#include <fmt/format.h>

#include "engine/scene_manager.h"
#include "game/game_setup.h"
#include "kits/kit_setup.h"
#include "observer.h"
#include "scene_names.h"

namespace pounce::app {

void registerAllTypes() {
    // A function's static is initialized once, even with several threads, so each session may call
    // this and the types are still registered a single time in the process.
    static const bool once = [] {
        registerPlatformTypes();
        game::registerGameTypes();
        return true;
    }();
    (void)once;
}

namespace {

// Where a run may keep what it builds from the content for the next one (navigation tiles):
// $POUNCE_CACHE_DIR (empty: nowhere), else $XDG_CACHE_HOME/pounce, else ~/.cache/pounce.
std::filesystem::path userCacheDir() {
    // Set but empty is an answer here and gives an empty path, whereas the two variables below
    // count as unset when empty. With HOME=/h alone the result is /h/.cache/pounce.
    if (const char* dir = std::getenv("POUNCE_CACHE_DIR")) return dir;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "pounce";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".cache" / "pounce";
    return {};
}

}  // namespace

std::unique_ptr<Session> Session::start(const SessionOptions& o, std::string& error) {
    registerAllTypes();
    EngineOptions eo;
    eo.contentDir = o.contentDir;
    eo.prefsPath = o.prefsPath;
    eo.seed = o.seed;
    eo.frameTime = o.frameTime;
    eo.cacheDir = userCacheDir();
    auto s = std::unique_ptr<Session>(new Session());
    s->options_ = o;
    s->engine_ = std::make_unique<Engine>(eo);
    Engine& e = *s->engine_;
    // Written before the snapshot below, so these values count as part of the store at the start.
    if (o.storeValues)
        for (const StoredValue& v : *o.storeValues) {
            switch (v.kind) {
                case StoredValue::Kind::Int:
                    e.prefs().SetInt(v.key, v.i);
                    break;
                case StoredValue::Kind::Float:
                    e.prefs().SetFloat(v.key, v.f);
                    break;
                case StoredValue::Kind::String:
                    e.prefs().SetString(v.key, v.s);
                    break;
            }
        }
    // Taken before the systems are installed and a scene starts, so that nothing the game saves
    // later is mixed in.
    s->storeValuesAtStart_ = e.prefs().values();
    // Opened ahead of the platform and the content so that the file can take in events from their
    // loading. An empty name means no trace file.
    if (!o.traceFile.empty() && !e.trace().openFile(o.traceFile)) {
        error = fmt::format("cannot write the trace file {}", o.traceFile);
        return nullptr;
    }
    e.trace().leaveOut({o.traceSkip.begin(), o.traceSkip.end()});
    if (!o.traceSkip.empty()) {
        // The listener holds a plain pointer. The Session lives on the heap, so its address stays
        // the same when the unique_ptr is returned, and the destructor removes the listener.
        Session* session = s.get();
        const std::set<std::string> skipped(o.traceSkip.begin(), o.traceSkip.end());
        e.trace().addListener([session, skipped](const std::string& kind, const nlohmann::json&) {
            if (skipped.count(kind)) session->skippedKindsSeen_.insert(kind);
        });
    }
    installPlatform(e);
    e.addSystem(std::make_unique<RunObserver>(e, o.tracePositionsHz));
    if (auto err = e.scenes().loadIndex()) {
        error = err->message;
        return nullptr;
    }
    // Has to stand between the two loads: the index gives the content to override, and the first
    // scene must start with the overrides in place.
    if (auto installed = installOverrides(e.scenes().content(), o.overrides); !installed) {
        error = installed.error();
        return nullptr;
    }
    const auto& build = e.scenes().content().buildList();
    std::string first = o.scene;
    // Without a scene option the first entry of the build list is used. An empty list is an error
    // in this case alone; a scene named in the options does not need it.
    if (first.empty()) {
        if (build.empty()) {
            error =
                (e.scenes().content().dir() / "build.json").string() + ": the build lists no scene";
            return nullptr;
        }
        first = build.front();
    }
    // Asked before starting so that the message can offer a hint and the list of scenes.
    if (!sceneExists(e.scenes().content(), first)) {
        error = fmt::format("no scene \"{}\"{}; {}", first, sceneHint(e.scenes().content(), first),
                            sceneList(e.scenes().content()));
        return nullptr;
    }
    if (!e.scenes().startWith(first, &error)) return nullptr;
    // Errors counted up to here belong to the start; newContentError reports those that come
    // after.
    s->contentErrorsSeen_ = e.scenes().errorCount();
    return s;
}

Session::~Session() {
    // The listener points at this Session, so it must go before the members it writes to. This
    // also runs when start gives up halfway.
    if (engine_) engine_->trace().clearListeners();
}

std::vector<std::string> Session::traceSkipsNeverSeen() const {
    std::vector<std::string> unseen;
    // Going through a set sorts the kinds and drops duplicates: skipping b, a, b when a was seen
    // gives b once.
    for (const std::string& kind :
         std::set<std::string>(options_.traceSkip.begin(), options_.traceSkip.end()))
        if (!skippedKindsSeen_.count(kind)) unseen.push_back(kind);
    return unseen;
}

std::string Session::storeLine() const {
    const std::string& path = options_.prefsPath;
    if (path == ":memory:") return "store: :memory: (this run only)";
    std::string shown = path;
    if (const char* home = std::getenv("HOME"); home && *home) {
        // The slash keeps a home of /h/me from matching /h/menu/store.
        const std::string prefix = std::string(home) + "/";
        if (path.rfind(prefix, 0) == 0) shown = "~/" + path.substr(prefix.size());
    }
    return fmt::format("store: {}, {} key{}", shown, storeKeysAtStart(),
                       storeKeysAtStart() == 1 ? "" : "s");
}

std::optional<std::string> Session::newContentError() {
    SceneManager& scenes = engine_->scenes();
    if (scenes.errorCount() == contentErrorsSeen_) return std::nullopt;
    // Remembered before returning, so an error is told once. If several came since the last call,
    // they are told as one, with the latest message.
    contentErrorsSeen_ = scenes.errorCount();
    return scenes.lastError() ? scenes.lastError()->message : "a scene failed to load";
}

}  // namespace pounce::app
