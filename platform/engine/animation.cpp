/*
 * Plays named clips against game time and runs state machines driven by float parameters and
 * triggers. Animation only tracks which clip is current and how far into it it is. Animator adds
 * up the time in its state and, when an input of the tests has changed, looks for a transition
 * that holds and enters its target. Parameters are stored by hash, with a shared table to turn
 * hashes back into names. Both classes report changes as "anim" trace events.
 */
#include "engine/animation.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/registry.h"

namespace pounce {

const AnimationClip* Animation::GetClip(const std::string& name) const {
    for (const AnimationClip* c : clips)
        if (c && c->name == name) return c;
    return nullptr;
}

float Animation::clipLength(const std::string& name) const {
    const AnimationClip* c = GetClip(name);
    return c ? c->length : 0.0f;
}

// An unknown name leaves the current clip running. Playing the current clip again rewinds it
// without a new trace event.
bool Animation::Play(const std::string& name) {
    const AnimationClip* c = GetClip(name);
    if (!c) return false;
    if (current_ != c)
        Engine::current().trace().event("anim", {{"object", gameObject().name()}, {"clip", name}});
    current_ = c;
    last_ = c;
    time_ = 0.0f;
    return true;
}

// There is no blending: a different clip starts at once from 0.
bool Animation::CrossFade(const std::string& name, float) {
    const AnimationClip* c = GetClip(name);
    if (!c) return false;
    if (current_ == c) return true;  // already playing: a cross-fade to itself keeps going
    return Play(name);
}

void Animation::Stop() {
    current_ = nullptr;
}

bool Animation::IsPlaying(const std::string& name) const {
    return current_ && current_->name == name;
}

void Animation::start() {
    if (playAutomatically && clip) Play(clip->name);
}

void Animation::update() {
    if (!current_) return;
    time_ += static_cast<float>(Engine::current().time().deltaTime);
    // The time is pinned to the length so that the last pose is held through last_. A looping
    // clip's time is not wrapped and grows past its length.
    if (!current_->loop && time_ >= current_->length) {
        time_ = current_->length;
        current_ = nullptr;
    }
}

void Animation::describe(TypeBuilder<Animation>& t) {
    t.field("clips", &Animation::clips)
        .field("clip", &Animation::clip)
        .field("playAutomatically", &Animation::playAutomatically)
        .property("current", &Animation::currentName);
}

namespace {
// Names by hash, filled by StringToHash. Scene loading may build components off the main
// thread, hence the lock.
struct HashNames {
    std::mutex lock;
    std::unordered_map<int, std::string> names;
};
// Built on the first call, and C++ runs that construction once even if several threads arrive
// together.
HashNames& hashNames() {
    static HashNames table;
    return table;
}

template <class V, class F>
Value::Record byName(const std::map<int, V>& values, F&& toValue) {
    // The input is ordered by hash, so it is sorted by name here.
    std::map<std::string, Value> sorted;
    for (const auto& [hash, v] : values)
        sorted.emplace(Animator::nameOfHash(hash), toValue(v));
    Value::Record out;
    for (auto& [name, v] : sorted)
        out.add(name, std::move(v));
    return out;
}
}  // namespace

int Animator::StringToHash(const std::string& name) {
    std::uint32_t h = 2166136261u;  // FNV-1a: stable across runs and builds
    // Read as unsigned so that bytes above 127 are not sign-extended into the hash.
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    const int hash = static_cast<int>(h);
    HashNames& table = hashNames();
    const std::lock_guard<std::mutex> held(table.lock);
    // Keeps the first name seen for a hash; a second name with the same hash would share its
    // parameter and show under the first.
    table.names.try_emplace(hash, name);
    return hash;
}

std::string Animator::nameOfHash(int hash) {
    HashNames& table = hashNames();
    const std::lock_guard<std::mutex> held(table.lock);
    auto it = table.names.find(hash);
    return it == table.names.end() ? "#" + std::to_string(hash) : it->second;
}

Value::Record Animator::floatParameters() const {
    return byName(floats_, [](float v) { return Value(v); });
}

Value::Record Animator::triggersFired() const {
    return byName(triggerCounts_, [](int n) { return Value(n); });
}

float Animator::GetFloat(int hash) const {
    auto it = floats_.find(hash);
    return it == floats_.end() ? 0.0f : it->second;
}

// Writing an equal value does not set changed_, which lets update go on skipping the tests.
void Animator::SetFloat(int hash, float v) {
    auto [it, added] = floats_.try_emplace(hash, v);
    if (added || !(it->second == v)) changed_ = true;
    it->second = v;
}

// The trigger stays set until a transition uses it or it is reset. Set twice before that, it
// counts 2 but allows only one transition.
void Animator::SetTrigger(int hash) {
    triggers_.insert(hash);
    ++triggerCounts_[hash];
    changed_ = true;
}

int Animator::triggerCount(int hash) const {
    auto it = triggerCounts_.find(hash);
    return it == triggerCounts_.end() ? 0 : it->second;
}

bool Animator::inState() const {
    // A controller swapped by a script is in no state of it until the next frame enters one.
    return controller && idsFor_ == controller && state_ >= 0 &&
           state_ < static_cast<int>(controller->states.size());
}

std::string Animator::state() const {
    return inState() ? controller->states[state_].name : "";
}

const AnimationClip* Animator::shownClip() const {
    return inState() ? controller->states[state_].clip : nullptr;
}

float Animator::clipTime() const {
    const AnimationClip* c = shownClip();
    return c && !c->loop ? std::min(stateTime_, c->length) : stateTime_;
}

// The state must be a valid index into the controller's states. Setting changed_ gets the new
// state's transitions tested on the next update.
void Animator::enter(int state) {
    state_ = state;
    stateTime_ = 0.0f;
    changed_ = true;
    Engine::current().trace().event(
        "anim", {{"object", gameObject().name()}, {"state", controller->states[state].name}});
}

// `floats` must point at this transition's first id in floatIds_. Both comparisons are strict, so
// a value equal to the threshold fails either way.
bool Animator::holds(const AnimatorController::Transition& t, int trigger,
                     const int* floats) const {
    if (std::find(t.from.begin(), t.from.end(), state_) == t.from.end()) return false;
    if (!t.trigger.empty() && !GetTrigger(trigger)) return false;
    for (const AnimatorController::FloatTest& f : t.floats) {
        const float v = GetFloat(*floats++);
        if (f.above ? !(v > f.threshold) : !(v < f.threshold)) return false;
    }
    // A state without a clip passes at once. For a looping clip this holds from the end of its
    // first round on, since stateTime_ is not wrapped.
    if (t.atEnd) {
        const AnimationClip* c = shownClip();
        if (c && stateTime_ < c->length) return false;
    }
    return true;
}

void Animator::learnIds() {
    idsFor_ = controller;
    triggerIds_.clear();
    floatIds_.clear();
    for (const AnimatorController::Transition& t : controller->transitions) {
        // The 0 only keeps the ids in step with the transitions; holds does not look it up when
        // the trigger name is empty.
        triggerIds_.push_back(t.trigger.empty() ? 0 : StringToHash(t.trigger));
        for (const AnimatorController::FloatTest& f : t.floats)
            floatIds_.push_back(StringToHash(f.parameter));
    }
}

void Animator::start() {
    begin();
}

// Parameters and pending triggers survive a change of controller. idsFor_ is set even for a null
// controller, so update does not begin again every frame.
void Animator::begin() {
    state_ = -1;
    idsFor_ = controller;
    if (!controller) return;
    learnIds();
    if (!controller->states.empty()) enter(controller->entry);
}

void Animator::update() {
    if (idsFor_ != controller) begin();  // a controller set or swapped since: start over
    if (!controller || state_ < 0) return;
    stateTime_ += static_cast<float>(Engine::current().time().deltaTime);
    // Only an end of clip reached since the last look can make a test hold that failed then.
    const AnimationClip* c = shownClip();
    const bool pastEnd = !c || stateTime_ >= c->length;
    if (!changed_ && pastEnd == pastEnd_) return;
    // Cleared before choosing, because enter sets it again; clearing it afterwards would lose the
    // look at the new state's transitions.
    changed_ = false;
    pastEnd_ = pastEnd;
    choose();
}

// The order of the transitions is their priority. A trigger is used up only when its whole
// transition holds, so a failed float test leaves it waiting.
bool Animator::choose() {
    const int* floats = floatIds_.data();
    for (std::size_t i = 0; i < controller->transitions.size(); ++i) {
        const AnimatorController::Transition& t = controller->transitions[i];
        if (holds(t, triggerIds_[i], floats)) {
            if (!t.trigger.empty()) ResetTrigger(triggerIds_[i]);
            enter(t.to);
            return true;
        }
        // Steps over the failed transition's ids: with 2, 0 and 1 float tests, the third
        // transition's id is at offset 2.
        floats += t.floats.size();
    }
    return false;
}

void Animator::describe(TypeBuilder<Animator>& t) {
    t.field("controller", &Animator::controller)
        .property("floats", &Animator::floatParameters)
        .property("triggers", &Animator::triggersFired)
        .property("state", &Animator::state)
        .property("stateTime", &Animator::stateTime)
        .handler("SetTrigger", &Animator::setTriggerByName);
}

}  // namespace pounce
