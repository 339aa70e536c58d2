/*
 * Carries a scene from request to activation and keeps the active one. Requests go through begin,
 * which checks the build list, fetches the blueprint and queues a load; endOfFrame builds the
 * queued loads and activates at most one per call. startWith and startBlueprint bypass the queue
 * and do all of it on the spot, while startEmpty swaps in a scene without objects. Content errors
 * are kept and counted, and startWith compares the count to notice those raised during activation.
 */
#include "engine/scene_manager.h"

#include <climits>
#include <system_error>

#include <fmt/format.h>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"

namespace pounce {

// One load under way, shared between the queue and the caller of a background request, who can
// still read it after the queue drops it. A queued load holds its blueprint because the builder
// only points into it.
struct SceneManager::Load : AsyncOperation {
    std::string name;
    int index = -1;
    bool async = true;
    bool allow = false;
    bool done = false;
    float prog = 0.0f;
    bool startedBuilding = false;
    std::shared_ptr<const SceneBlueprint> blueprint;
    std::unique_ptr<BlueprintBuilder> builder;

    float progress() const override { return prog; }
    bool isDone() const override { return done; }
    bool allowSceneActivation() const override { return allow; }
    void setAllowSceneActivation(bool a) override { allow = a; }
};

SceneManager::SceneManager(Engine& engine, std::filesystem::path contentDir)
    : engine_(engine), content_(std::move(contentDir), engine.assets()) {}

SceneManager::~SceneManager() {
    // The scene's own destructor does not run onDestroy, so the teardown is asked for here.
    if (active_) active_->tearDown();
}

std::string SceneManager::activeSceneName() const {
    return active_ ? active_->name() : "";
}

std::shared_ptr<SceneManager::Load> SceneManager::begin(const std::string& name, int index,
                                                        bool async) {
    const auto& build = content_.buildList();
    std::string sceneName = name;
    // An index of 0 or more wins over the name. An empty name with index -1 also comes this way
    // and is refused as out of range, since there is no name to look up.
    if (index >= 0 || name.empty()) {
        if (index < 0 || index >= static_cast<int>(build.size())) {
            engine_.log().write(
                fmt::format("Scene with build index {} is not in the build; staying in \"{}\"",
                            index, activeSceneName()),
                LogLevel::Error);
            return nullptr;
        }
        sceneName = build[index];
    } else {
        index = content_.buildIndexOf(name);
        if (index < 0) {
            engine_.log().write(fmt::format("Scene \"{}\" is not in the build; staying in \"{}\"",
                                            name, activeSceneName()),
                                LogLevel::Error);
            return nullptr;
        }
    }
    auto loaded = content_.scene(sceneName);
    if (!loaded) {
        lastError_ = loaded.error();
        ++errorCount_;
        engine_.log().write(
            fmt::format("Scene \"{}\" failed to load: {}", sceneName, loaded.error().message),
            LogLevel::Error);
        return nullptr;
    }
    auto load = std::make_shared<Load>();
    load->name = sceneName;
    load->index = index;
    load->async = async;
    load->allow = true;  // a caller that holds activation back says so right after the request
    load->blueprint = *loaded;
    load->builder = std::make_unique<BlueprintBuilder>(**loaded);
    loads_.push_back(load);
    engine_.trace().event("scene.request", {{"scene", sceneName}, {"async", async}});
    return load;
}

bool SceneManager::loadScene(const std::string& name) {
    return begin(name, -1, false) != nullptr;
}
bool SceneManager::loadScene(int buildIndex) {
    return begin("", buildIndex, false) != nullptr;
}
std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(const std::string& name) {
    return begin(name, -1, true);
}
std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(int buildIndex) {
    return begin("", buildIndex, true);
}

// Needs a load that is fully built. Systems hear of the unloading while the old scene still has
// its objects. The new scene becomes the active one before anything in it wakes, and all its roots
// move in before goLive, so waking code finds both the active scene and its fellow roots in place.
void SceneManager::activate(Load& load) {
    auto scene = std::make_unique<Scene>(load.name, load.index);
    if (active_) {
        for (auto& s : engine_.systems())
            s->sceneUnloading(*active_);
        active_->tearDown();
    }
    active_ = std::move(scene);
    load.builder->moveInto(*active_);
    load.builder.reset();
    active_->goLive();
    load.done = true;
    load.prog = 1.0f;
    engine_.trace().event("scene", {{"scene", load.name}, {"index", load.index}});
    for (auto& s : engine_.systems())
        s->sceneActivated(*active_);
}

void SceneManager::endOfFrame() {
    bool swapped = false;
    for (std::size_t i = 0; i < loads_.size(); ++i) {
        // A copy of the pointer, because waking code may request another scene, and the growth of
        // loads_ would move its elements. That new load is reached in this same pass, but swapped
        // holds its activation back to a later call.
        auto load = loads_[i];
        if (load->done) continue;
        if (!load->startedBuilding) {
            load->startedBuilding = true;  // the request frame builds nothing yet
            // A load that is not in the background goes straight on, so it is built and can be
            // swapped in during its first call.
            if (load->async) continue;
        }
        if (!load->builder->done()) {
            // The budget counts build units, not whole objects: a scene of 100 objects takes 202
            // units, so at 64 a slice it needs four calls.
            load->builder->step(load->async ? objectsPerSlice : INT_MAX);
            if (load->builder->done() && load->async) {
                // Systems see the roots of a background load once, while they are still outside
                // any scene.
                const std::vector<GameObject*> roots = load->builder->roots();
                for (auto& s : engine_.systems())
                    s->sceneBuilt(roots);
            }
        }
        // Building fills the range up to 0.9 and activation adds the rest. A builder at 0.7 shows
        // 0.63.
        load->prog = load->builder->done() ? 0.9f : 0.9f * load->builder->fraction();
        // If two loads are ready, the earlier request goes first and the other replaces it at a
        // later call.
        if (!swapped && load->builder->done() && load->allow) {
            activate(*load);
            swapped = true;
        }
    }
    // Erased after the loop so that its indexes hold.
    std::erase_if(loads_, [](const std::shared_ptr<Load>& l) { return l->done; });
}

void SceneManager::reportError(ContentError error) {
    // Logged before the move, which may leave the message empty.
    engine_.log().write(error.message, LogLevel::Error);
    lastError_ = std::move(error);
    ++errorCount_;
}

std::string SceneManager::fileOf(const Scene& scene) const {
    const std::string file = scene.name() + ".json";
    const auto onDisk = content_.dir() / "scenes" / file;
    // With an error code the check returns false on a file system error instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(onDisk, ec) ? onDisk.string() : file;
}

void SceneManager::reportError(const GameObject& where, const std::string& what) {
    const Scene* scene = where.scene();
    reportError(ContentError{
        fmt::format("{}: {}: {}", scene ? fileOf(*scene) : "scene", where.path(), what)});
}

bool SceneManager::startWith(const std::string& name, std::string* error) {
    auto loaded = content_.scene(name);
    if (!loaded) {
        lastError_ = loaded.error();
        ++errorCount_;
        if (error) *error = loaded.error().message;
        return false;
    }
    // Never queued, so it lives only for this call; `loaded` keeps the blueprint alive for the
    // builder.
    Load load;
    load.name = name;
    load.index = content_.buildIndexOf(name);
    load.builder = std::make_unique<BlueprintBuilder>(**loaded);
    load.builder->step(INT_MAX);
    const int errorsBefore = errorCount_;
    activate(load);
    // What the scene asked for as it came up (a navigation mesh too large to build) is as bad
    // as a file that does not load.
    if (errorCount_ != errorsBefore) {
        // The new scene is already active here and stays so, although the result is false.
        if (error) *error = lastError_->message;
        return false;
    }
    return true;
}

void SceneManager::startBlueprint(std::shared_ptr<const SceneBlueprint> blueprint) {
    Load load;
    load.name = blueprint->name;
    load.index = content_.buildIndexOf(blueprint->name);
    load.builder = std::make_unique<BlueprintBuilder>(*blueprint);
    load.builder->step(INT_MAX);
    activate(load);
}

// Index -1 marks a scene outside the build list. The reference holds until another scene is
// swapped in.
Scene& SceneManager::startEmpty(const std::string& name) {
    if (active_) {
        for (auto& s : engine_.systems())
            s->sceneUnloading(*active_);
        active_->tearDown();
    }
    active_ = std::make_unique<Scene>(name, -1);
    active_->goLive();
    for (auto& s : engine_.systems())
        s->sceneActivated(*active_);
    return *active_;
}

std::string SceneManagement::GetActiveSceneName() {
    return Engine::current().scenes().activeSceneName();
}
// The result is dropped, so the caller is not told of a refusal; the log is.
void SceneManagement::LoadScene(const std::string& name) {
    Engine::current().scenes().loadScene(name);
}
void SceneManagement::LoadScene(int buildIndex) {
    Engine::current().scenes().loadScene(buildIndex);
}
// Null when the scene was refused, so callers must test it before use.
std::shared_ptr<AsyncOperation> SceneManagement::LoadSceneAsync(const std::string& name) {
    return Engine::current().scenes().loadSceneAsync(name);
}
std::shared_ptr<AsyncOperation> SceneManagement::LoadSceneAsync(int buildIndex) {
    return Engine::current().scenes().loadSceneAsync(buildIndex);
}

}  // namespace pounce
