#pragma once
// The running engine: owns time, input, the log, the random source, the store, the loaded
// scenes, assets and systems, and runs the frame loop.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/application.h"
#include "engine/assets.h"
#include "engine/input.h"
#include "engine/lifetime.h"
#include "engine/log.h"
#include "engine/prefs/preference_store.h"
#include "engine/random.h"
#include "engine/system.h"
#include "engine/time.h"
#include "engine/trace.h"

namespace pounce {

class Component;
class GameObject;
class Scene;
class SceneManager;
class RoutineScheduler;

struct EngineOptions {
    double frameTime = 1.0 / 60.0;
    std::uint64_t seed = 1;
    std::filesystem::path contentDir;  // empty: no content (tests build scenes in code)
    std::string prefsPath = ":memory:";
    // Where data built from the content (navigation tiles) may be kept across runs; empty:
    // nowhere, everything is built in the run that needs it.
    std::filesystem::path cacheDir;
};

class Engine {
  public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine the game code talks to (the most recently created one that is still alive).
    // Inline: game code asks for it many times a frame.
    static Engine& current() { return *current_; }
    static Engine* currentOrNull() { return current_; }

    const EngineOptions& options() const { return options_; }
    TimeState& time() { return time_; }
    Input& input() { return input_; }
    Log& log() { return log_; }
    RandomSource& random() { return random_; }
    PreferenceStore& prefs() { return *prefs_; }
    void replacePrefs(std::unique_ptr<PreferenceStore> store) { prefs_ = std::move(store); }
    SceneManager& scenes() { return *scenes_; }
    AssetTable& assets() { return assets_; }
    Application& application() { return application_; }
    Trace& trace() { return trace_; }
    RoutineScheduler& routines() { return *routines_; }
    float& masterVolume() { return masterVolume_; }

    // The frame calls each of a system's hooks only if its type overrides it: most systems use
    // one or two of the four, and a call to an empty hook costs as much as a small one.
    template <class S>
    void addSystem(std::unique_ptr<S> s) {
        static_assert(std::is_base_of_v<System, S>);
        if (!s) return;
        SystemHooks hooks;
        // Only the exact type tells what is overridden; a system passed as one of its bases
        // gets every hook.
        if (typeid(*s) == typeid(S)) {
            hooks.frameStart = !std::is_same_v<decltype(&S::frameStart), void (System::*)(double)>;
            hooks.fixedStep = !std::is_same_v<decltype(&S::fixedStep), void (System::*)(double)>;
            hooks.frameUpdate =
                !std::is_same_v<decltype(&S::frameUpdate), void (System::*)(double)>;
            hooks.frameEnd = !std::is_same_v<decltype(&S::frameEnd), void (System::*)()>;
        }
        addSystem(std::unique_ptr<System>(std::move(s)), hooks);
    }
    // Remembered per type (game code asks for its systems many times a frame): one of two slots
    // picked by the type's key answers a repeated question with a comparison or two.
    template <class S>
    S* system() const {
        static const char key = 0;
        for (int choice = 0; choice < 2; ++choice)
            if (const SystemLookup& l = recentSystems_[recentSlot(&key, choice)]; l.key == &key)
                return static_cast<S*>(l.system);
        return lookUpSystem<S>(&key);
    }
    const std::vector<std::unique_ptr<System>>& systems() const { return systems_; }

    // Runs one frame of the loop.
    void frame();
    void runFrames(std::int64_t n);
    // Runs whole frames for `seconds` of unscaled time; false, running none, when that many
    // frames is not a count (NaN, or beyond a 64-bit count).
    bool runFor(double seconds);

    // Removal at the end of this frame, or after `delay` seconds of game time.
    void destroy(GameObject* object, float delay = 0.0f);
    void destroy(Component* component);

    // A root object in the running scene.
    GameObject& createObject(std::string name);
    // A copy of a template in the running scene at a position and rotation.
    GameObject* instantiate(const Template& templ, glm::vec3 position, glm::quat rotation);

    // Hooks of the component lifecycle, used by GameObject and Component.
    void componentAwoken(Component& c);
    void componentRemoved(Component& c);

  private:
    struct SystemHooks {
        bool frameStart = true;
        bool fixedStep = true;
        bool frameUpdate = true;
        bool frameEnd = true;
    };
    void addSystem(std::unique_ptr<System> s, SystemHooks hooks);
    // The first question for a type (or the first since its slot was taken): kept out of line so
    // that an answer from the slot costs a leaf's call.
    template <class S>
    [[gnu::noinline]] S* lookUpSystem(const char* key) const {
        S* found = nullptr;
        bool known = false;
        for (const SystemLookup& l : systemLookups_)
            if (l.key == key) {
                found = static_cast<S*>(l.system);
                known = true;
                break;
            }
        if (!known) {
            for (auto& s : systems_)
                if (auto* t = dynamic_cast<S*>(s.get())) {
                    found = t;
                    break;
                }
            systemLookups_.push_back({key, found});
        }
        // The first slot unless another type holds it and the second is free.
        SystemLookup* slot = &recentSystems_[recentSlot(key, 0)];
        if (slot->key && slot->key != key && !recentSystems_[recentSlot(key, 1)].key)
            slot = &recentSystems_[recentSlot(key, 1)];
        *slot = {key, found};
        return found;
    }
    // Two slots for a key, from different bits of its address mixed (the keys are bytes that
    // the linker may place a multiple of the table's size apart).
    static std::size_t recentSlot(const void* key, int choice) {
        const std::uint64_t mixed = reinterpret_cast<std::uintptr_t>(key) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(mixed >> (choice == 0 ? 58 : 52)) % kRecentSystems;
    }
    void runStarts();
    void runPhase(int phase);
    void processRemovals();
    void compactPhase(int phase);

    EngineOptions options_;
    TimeState time_;
    Input input_;
    Log log_;
    RandomSource random_;
    std::unique_ptr<PreferenceStore> prefs_;
    AssetTable assets_;
    Application application_;
    Trace trace_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<SceneManager> scenes_;
    std::vector<std::unique_ptr<System>> systems_;
    // The systems whose type overrides each hook, in the order they were added.
    std::vector<System*> frameStartSystems_, fixedStepSystems_, frameUpdateSystems_,
        frameEndSystems_;
    struct SystemLookup {
        const void* key;
        void* system;
    };
    mutable std::vector<SystemLookup> systemLookups_;
    static constexpr std::size_t kRecentSystems = 64;
    mutable SystemLookup recentSystems_[kRecentSystems] = {};
    void forgetSystemLookups() {
        systemLookups_.clear();
        std::fill(std::begin(recentSystems_), std::end(recentSystems_), SystemLookup{});
    }

    std::vector<Component*> phaseLists_[3];
    bool phaseDirty_[3] = {};
    std::vector<Component*> startQueue_;
    // Kept between frames so that the first-frame pass allocates nothing.
    std::vector<Component*> startBatch_, startWaiting_;
    struct TimedRemoval {
        Handle<GameObject> object;
        double at;
    };
    std::vector<TimedRemoval> timedRemovals_;
    std::vector<Handle<GameObject>> removeObjects_;
    std::vector<Handle<Component>> removeComponents_;
    Engine* previous_ = nullptr;
    float masterVolume_ = 1.0f;
    inline static Engine* current_ = nullptr;
};

// The game's object operations.
struct Object {
    static void Destroy(GameObject* object, float delay = 0.0f);
    static void Destroy(Component* component);
    static GameObject* Instantiate(const Template* templ, glm::vec3 position, glm::quat rotation);
    // Active objects of the running scene only, as a game expects.
    static GameObject* Find(const std::string& name);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
};

}  // namespace pounce
