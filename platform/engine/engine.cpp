/*
 * Runs the game: owns the clock, the systems and the phase lists, and carries each frame from
 * input to removal. Components enter through componentAwoken, wait in startQueue_ until runStarts
 * starts them, and are then called from the phase lists by runPhase until componentRemoved takes
 * them out. Slots kept in each component point back into those lists, so a change to a list has to
 * keep the slots in step. Destroy requests are queued and carried out by processRemovals near the
 * end of the frame. The static Object functions work on the current engine and search its active
 * scene.
 */
#include "engine/engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/number_range.h"
#include "engine/routine_scheduler.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"

namespace pounce {

// The seed is read from options_, since the parameter has already been moved from. The new engine
// becomes the current one and remembers the one before, which its destructor puts back.
Engine::Engine(EngineOptions options) : options_(std::move(options)), random_(options_.seed) {
    previous_ = current_;
    current_ = this;
    time_.frameTime = options_.frameTime;
    // A store that cannot be used is worth telling the person running the game, not just the log.
    prefs_ = PreferenceStore::open(options_.prefsPath, [this](const std::string& line) {
        std::fprintf(stderr, "%s\n", line.c_str());
        log_.write(line, LogLevel::Error);
    });
    routines_ = std::make_unique<RoutineScheduler>(time_);
    scenes_ = std::make_unique<SceneManager>(*this, options_.contentDir);
    // One clock for every record: the frame and its time on the run's clock (frames x frame
    // time, which runs on while the game is paused), with game time where it differs.
    trace_.setClock([this] {
        // Four decimals keep records short and hide rounding noise: frame 1 at 1/60 s gives t
        // 0.0167. Game time is compared after rounding, so it appears only on a visible
        // difference: at half speed, frame 60 gives t 1 and game 0.5.
        auto rounded = [](double s) { return std::round(s * 1e4) / 1e4; };
        const double t = rounded(static_cast<double>(time_.frameCount) * time_.frameTime);
        nlohmann::json c{{"frame", time_.frameCount}, {"t", t}};
        if (const double game = rounded(time_.time); game != t) c["game"] = game;
        return c;
    });
    log_.setSink([this](const std::string& line, LogLevel level) {
        trace_.event("log", {{"text", line},
                             {"level", level == LogLevel::Info      ? "info"
                                       : level == LogLevel::Warning ? "warning"
                                                                    : "error"}});
    });
}

// The order matters. Preferences are saved after the scene goes, so values written during its
// teardown are kept. The hook lists hold bare pointers into systems_ and are emptied before it.
// componentRemoved uses routines_, so the scheduler is the last of these to go.
Engine::~Engine() {
    scenes_.reset();  // tears the running scene down while systems still exist
    // Values written without an explicit save are kept when the game ends normally.
    if (prefs_) prefs_->Save();
    forgetSystemLookups();
    frameStartSystems_.clear();
    fixedStepSystems_.clear();
    frameUpdateSystems_.clear();
    frameEndSystems_.clear();
    systems_.clear();
    forgetSystemLookups();
    routines_.reset();
    if (current_ == this) current_ = previous_;
}

// systems_ owns the system; each hook list it asks for gets a bare pointer. Systems are called in
// the order they were added.
void Engine::addSystem(std::unique_ptr<System> s, SystemHooks hooks) {
    System* raw = s.get();
    systems_.push_back(std::move(s));
    forgetSystemLookups();
    if (hooks.frameStart) frameStartSystems_.push_back(raw);
    if (hooks.fixedStep) fixedStepSystems_.push_back(raw);
    if (hooks.frameUpdate) frameUpdateSystems_.push_back(raw);
    if (hooks.frameEnd) frameEndSystems_.push_back(raw);
}

// Bit p of phases_ asks for phase p: 0 update, 1 fixedUpdate, 2 lateUpdate. The slot noted here is
// the component's index in that list, which lets componentRemoved find the entry without a search.
void Engine::componentAwoken(Component& c) {
    for (int p = 0; p < 3; ++p) {
        if (c.phases_ & (1u << p)) {
            c.slots_[p] = static_cast<int>(phaseLists_[p].size());
            phaseLists_[p].push_back(&c);
        }
    }
    if (!c.startQueued_) {
        c.startQueued_ = true;
        c.startSlot_ = static_cast<int>(startQueue_.size());
        startQueue_.push_back(&c);
    }
}

// Entries are set to null, not erased: erasing would shift the other components' slots and upset a
// runPhase loop under way. The slots go back to -1, so a second call finds nothing to clear. Call
// this before the component is freed, as the lists hold bare pointers.
void Engine::componentRemoved(Component& c) {
    for (int p = 0; p < 3; ++p) {
        if (c.slots_[p] >= 0) {
            phaseLists_[p][c.slots_[p]] = nullptr;
            c.slots_[p] = -1;
            phaseDirty_[p] = true;
        }
    }
    if (c.startSlot_ >= 0) {
        const auto slot = static_cast<std::size_t>(c.startSlot_);
        // A component removed while the first-frame pass runs is still in that pass's batch.
        if (slot < startQueue_.size() && startQueue_[slot] == &c) startQueue_[slot] = nullptr;
        if (slot < startBatch_.size() && startBatch_[slot] == &c) startBatch_[slot] = nullptr;
        c.startSlot_ = -1;
    }
    routines_->stopOwnedBy(&c);
}

// Closes the gaps left by removals, keeping the order and rewriting the slots: [A, null, B]
// becomes [A, B] and B's slot goes from 2 to 1. It must not run while the same list is being
// walked.
void Engine::compactPhase(int p) {
    auto& list = phaseLists_[p];
    std::size_t out = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) continue;
        list[i]->slots_[p] = static_cast<int>(out);
        list[out++] = list[i];
    }
    list.resize(out);
    phaseDirty_[p] = false;
}

// Starts the components that are running and keeps the others queued. The queue is swapped into
// startBatch_ first, so components awoken by a start() join a fresh queue and wait for the next
// frame. With A and B queued, B not running and A's start awakening C, the queue ends as [B, C]
// with slots 0 and 1.
void Engine::runStarts() {
    if (startQueue_.empty()) return;
    // Components that are not running yet keep their place until they are.
    startBatch_.swap(startQueue_);
    startQueue_.clear();
    startWaiting_.clear();
    for (Component* c : startBatch_) {
        if (!c) continue;
        if (c->pendingRemoval_) continue;
        if (!c->running()) {
            startWaiting_.push_back(c);
            continue;
        }
        // Marked as started and taken off the queue before start() runs, so a removal from within
        // it finds no stale start slot.
        c->markStarted();
        c->startSlot_ = -1;
        c->start();
    }
    startBatch_.clear();
    // Components awoken during these starts joined startQueue_; keep them after the waiting ones.
    for (Component* c : startQueue_)
        if (c) startWaiting_.push_back(c);
    startQueue_.swap(startWaiting_);
    for (std::size_t i = 0; i < startQueue_.size(); ++i)
        startQueue_[i]->startSlot_ = static_cast<int>(i);
}

// The length is taken once, so components awoken during the pass are first considered in the next
// one. The list may grow and move in memory meanwhile, hence the access by index. Compaction waits
// until the loop is done.
void Engine::runPhase(int p) {
    auto& list = phaseLists_[p];
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c || !c->runningAndStarted()) continue;
        switch (p) {
            case 0:
                c->update();
                break;
            case 1:
                c->fixedUpdate();
                break;
            default:
                c->lateUpdate();
                break;
        }
    }
    if (phaseDirty_[p]) compactPhase(p);
}

// The clock moves first, so everything in the frame sees the same new time. Starts come before the
// phases, because runPhase skips components that have not started. Removals come after lateUpdate,
// so an object destroyed during the frame's phases stays in memory until they are over.
void Engine::frame() {
    TimeState& t = time_;
    t.frameCount += 1;
    t.unscaledDeltaTime = t.frameTime;
    t.deltaTime = t.frameTime * t.timeScale;
    t.unscaledTime += t.unscaledDeltaTime;
    t.time += t.deltaTime;

    input_.sample();
    for (System* s : frameStartSystems_)
        s->frameStart(t.unscaledDeltaTime);
    runStarts();

    // Time left over carries to the next frame. At 1/60 s frames and 0.02 s steps, frame 1 runs no
    // step and frames 2 to 6 run one each, using up 0.1 s exactly. On that sixth frame rounding
    // could leave the sum just under 0.02. A time scale of zero runs no steps and keeps the
    // remainder.
    if (t.timeScale > 0.0) {
        t.fixedAccumulator += t.deltaTime;
        // A small tolerance keeps 0.02 s steps from drifting against 1/60 s frames.
        while (t.fixedAccumulator >= t.fixedDeltaTime - 1e-9) {
            t.fixedAccumulator -= t.fixedDeltaTime;
            t.fixedTime += t.fixedDeltaTime;
            t.inFixedStep = true;
            runPhase(1);
            for (System* s : fixedStepSystems_)
                s->fixedStep(t.fixedDeltaTime);
            t.inFixedStep = false;
        }
    }

    runPhase(0);
    for (System* s : frameUpdateSystems_)
        s->frameUpdate(t.deltaTime);
    routines_->resumeDue();
    runPhase(2);
    processRemovals();
    scenes_->endOfFrame();
    for (System* s : frameEndSystems_)
        s->frameEnd();
}

// The quit request is looked at between frames, so the frame that makes it is finished. A count of
// zero or less runs nothing.
void Engine::runFrames(std::int64_t n) {
    for (std::int64_t i = 0; i < n && !application_.quitRequested(); ++i)
        frame();
}

// Returns false, with no frame run, when the seconds do not convert to a frame count. True does
// not mean that all frames ran: a quit request can end them early.
bool Engine::runFor(double seconds) {
    std::int64_t frames = 0;
    if (frameCountFrom(seconds, time_.frameTime, frames) != NumberFit::Fits) return false;
    runFrames(frames);
    return true;
}

// The delay counts in game time, so it stretches with the time scale and stands still while that
// is zero. Zero or less means the next processRemovals. An object may be queued twice before then;
// the pending check there passes over the repeat.
void Engine::destroy(GameObject* object, float delay) {
    if (!object || object->pendingRemoval()) return;
    if (delay > 0.0f) {
        timedRemovals_.push_back({Handle<GameObject>(object), time_.time + delay});
        return;
    }
    removeObjects_.emplace_back(object);
}

void Engine::destroy(Component* component) {
    if (!component || component->pendingRemoval()) return;
    removeComponents_.emplace_back(component);
}

// Due timed entries move to the ordinary queue and have their handles reset, so one erase drops
// both them and those whose object is already gone.
void Engine::processRemovals() {
    for (auto& r : timedRemovals_) {
        if (GameObject* o = r.object.get(); o && time_.time >= r.at - 1e-9) {
            removeObjects_.emplace_back(o);
            r.object.reset();
        }
    }
    std::erase_if(timedRemovals_, [](const TimedRemoval& r) { return !r.object.get(); });
    if (removeObjects_.empty() && removeComponents_.empty()) return;

    // The queues are moved out first: a callback below may destroy more, which would otherwise
    // grow a list being walked. Such requests wait for the next frame's pass.
    auto objects = std::move(removeObjects_);
    auto components = std::move(removeComponents_);
    removeObjects_.clear();
    removeComponents_.clear();
    // Single components go before whole objects. A running one gets onDisable, then onDestroy if
    // it ever awoke. componentRemoved clears the engine's pointers to it before the erase frees
    // it.
    for (auto& h : components) {
        Component* c = h.get();
        if (!c || c->pendingRemoval_) continue;
        if (c->running()) {
            c->setRunning(false);
            c->onDisable();
        }
        c->markForRemoval();
        if (c->awoken_) c->onDestroy();
        componentRemoved(*c);
        GameObject* owner = c->object_;
        std::erase_if(owner->components_,
                      [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        owner->componentsChanged();
    }
    for (auto& h : objects) {
        GameObject* o = h.get();
        if (!o || o->pendingRemoval_) continue;
        if (o->activeInHierarchy_ && o->isLive()) {
            o->sleep();
        }
        // The whole subtree's components are told and unlisted while every object in it still
        // exists. Only then is the root of the subtree detached, which frees it all at once.
        o->markRemoval();
        std::vector<Component*> all;
        o->getComponentsInChildren<Component>(all, true);
        for (Component* c : all) {
            c->markForRemoval();
            if (c->awoken_) c->onDestroy();
            componentRemoved(*c);
        }
        if (o->parent_) {
            auto& siblings = o->parent_->children_;
            std::erase_if(siblings,
                          [o](const std::unique_ptr<GameObject>& p) { return p.get() == o; });
        } else if (o->scene_) {
            o->scene_->releaseRoot(o);  // the returned owner frees the tree here
        }
    }
}

// Starts an empty scene when none is active, so there is always one to hold the new root.
GameObject& Engine::createObject(std::string name) {
    if (!scenes_->activeScene()) scenes_->startEmpty();
    return scenes_->activeScene()->createRoot(std::move(name));
}

// Returns null when there is no active scene, no blueprint or no root in it. Position and rotation
// are local and are set before the tree moves into the scene, so it arrives already in place.
GameObject* Engine::instantiate(const Template& templ, glm::vec3 position, glm::quat rotation) {
    if (!scenes_->activeScene() || !templ.blueprint) return nullptr;
    BlueprintBuilder builder(templ.blueprint);
    builder.step(1 << 30);
    GameObject* root = builder.firstRoot();
    if (!root) return nullptr;
    root->transform().setLocalPosition(position);
    root->transform().setLocalRotation(rotation);
    builder.moveInto(*scenes_->activeScene());
    trace_.event("spawn", {{"template", templ.name}, {"object", root->name()}});
    return root;
}

void Object::Destroy(GameObject* object, float delay) {
    Engine::current().destroy(object, delay);
}
void Object::Destroy(Component* component) {
    Engine::current().destroy(component);
}
GameObject* Object::Instantiate(const Template* templ, glm::vec3 position, glm::quat rotation) {
    return templ ? Engine::current().instantiate(*templ, position, rotation) : nullptr;
}

namespace {
// Depth first over the active objects of the running scene, in scene order, until `f` says
// stop. Nothing beneath an inactive or departing object can be active, so such a branch is
// passed over whole.
template <class F>
bool searchActive(GameObject& o, F& f) {
    if (!o.activeInHierarchy() || o.pendingRemoval()) return false;
    if (f(o)) return true;
    for (const auto& c : o.children())
        if (searchActive(*c, f)) return true;
    return false;
}

template <class F>
void forActive(F&& f) {
    Scene* s = Engine::current().scenes().activeScene();
    if (!s) return;
    for (const auto& r : s->roots())
        if (searchActive(*r, f)) return;
}
}  // namespace

// The first match in scene order wins. Inactive objects are not found, and without an active scene
// the answer is null.
GameObject* Object::Find(const std::string& name) {
    GameObject* found = nullptr;
    forActive([&](GameObject& o) {
        if (o.name() == name) found = &o;
        return found != nullptr;
    });
    return found;
}

namespace {
// Whether the depth-first search over the running scene's active objects would reach `o`, an
// object of that scene: it and every ancestor active and staying.
bool reachedBySearch(const GameObject& o) {
    for (const GameObject* x = &o; x; x = x->parent())
        if (!x->activeInHierarchy() || x->pendingRemoval()) return false;
    return true;
}

// The one object with the tag that the search would reach, found through the scene's tag index;
// `several` when more than one would be reached (their scene order then decides the answer).
GameObject* onlyReachedWithTag(const std::string& tag, bool& several) {
    several = false;
    const Scene* s = Engine::current().scenes().activeScene();
    if (!s) return nullptr;
    GameObject* only = nullptr;
    for (GameObject* o = s->firstWithTag(tag); o; o = o->nextWithTag()) {
        if (!reachedBySearch(*o)) continue;
        if (only) {
            several = true;
            return nullptr;
        }
        only = o;
    }
    return only;
}
}  // namespace

// The tag index settles the usual case: if three objects carry the tag and two are inactive, the
// third is returned with no walk. With several reachable, found is null here and the walk in scene
// order picks the first.
GameObject* Object::FindWithTag(const std::string& tag) {
    bool several = false;
    GameObject* found = onlyReachedWithTag(tag, several);
    if (!several) return found;
    forActive([&](GameObject& o) {
        if (o.tag() == tag) found = &o;
        return found != nullptr;
    });
    return found;
}

// The list is in scene order. With several matches it is still empty before the walk, whose
// callback returns false so that it goes on past each match.
std::vector<GameObject*> Object::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    bool several = false;
    if (GameObject* only = onlyReachedWithTag(tag, several)) out.push_back(only);
    if (!several) return out;
    forActive([&](GameObject& o) {
        if (o.tag() == tag) out.push_back(&o);
        return false;
    });
    return out;
}

}  // namespace pounce
