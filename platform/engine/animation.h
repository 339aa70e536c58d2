#pragma once
// Animation players (clips by name, play, cross-fade, is-playing) and animation state machines
// (float parameters and triggers), advancing in game time.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/registry.h"

namespace pounce {

class Animation : public Component {
  public:
    std::vector<const AnimationClip*> clips;
    const AnimationClip* clip = nullptr;  // played on start when playAutomatically
    bool playAutomatically = true;

    bool Play(const std::string& name);
    bool CrossFade(const std::string& name, float fadeLength = 0.3f);
    void Stop();
    bool IsPlaying(const std::string& name) const;
    bool isPlaying() const { return current_ != nullptr; }
    const AnimationClip* GetClip(const std::string& name) const;
    // Length in seconds of a clip by name; 0 when the player has no such clip.
    float clipLength(const std::string& name) const;
    std::string currentName() const { return current_ ? current_->name : ""; }
    // What a picture of it shows: the clip playing, else the last one played, held where it
    // stopped (a death clip stays on its last pose); `time()` is how far into it.
    const AnimationClip* shownClip() const { return current_ ? current_ : last_; }
    float time() const { return time_; }

    void start() override;
    void update() override;
    static void describe(TypeBuilder<Animation>& t);

  private:
    const AnimationClip* current_ = nullptr;
    const AnimationClip* last_ = nullptr;
    float time_ = 0.0f;
};

// Parameters, and the state machine of its `controller` when it has one: each frame the state's
// time advances, then the first transition out of the state whose tests all hold is taken (one a
// frame), using up its trigger. Without a controller it only keeps the parameters. The tests are
// looked at again only when something they read has changed since they last all failed: a
// parameter, a trigger, the state, or the state's clip reaching its end.
class Animator : public Component {
  public:
    const AnimatorController* controller = nullptr;

    // A parameter's id. The engine remembers the names it has hashed, so parameters set by id
    // still show by name.
    static int StringToHash(const std::string& name);
    static std::string nameOfHash(int hash);
    void SetFloat(const std::string& name, float v) { SetFloat(StringToHash(name), v); }
    void SetFloat(int hash, float v);
    float GetFloat(const std::string& name) const { return GetFloat(StringToHash(name)); }
    float GetFloat(int hash) const;
    void SetTrigger(const std::string& name) { SetTrigger(StringToHash(name)); }
    void SetTrigger(int hash);
    void ResetTrigger(int hash) {
        triggers_.erase(hash);
        changed_ = true;
    }
    bool GetTrigger(int hash) const { return triggers_.count(hash) != 0; }
    int triggerCount(int hash) const;  // how many times it was set in all

    // For scripts: the float parameters set so far, and how often each trigger was set, by
    // name in name order (`@Animator.floats.Speed`, `@Animator.triggers.Jump`).
    Value::Record floatParameters() const;
    Value::Record triggersFired() const;

    // The state it is in ("" without a controller), how long it has been in it, and what a
    // picture of it shows: the state's clip at `clipTime()` (held on the last pose of a clip
    // that does not loop).
    std::string state() const;
    float stateTime() const { return stateTime_; }
    const AnimationClip* shownClip() const;
    float clipTime() const;

    void start() override;
    void update() override;
    static void describe(TypeBuilder<Animator>& t);

  private:
    void setTriggerByName(std::string name) { SetTrigger(name); }
    bool holds(const AnimatorController::Transition& t, int trigger, const int* floats) const;
    void enter(int state);
    // The ids of the controller's trigger and float names, worked out once rather than hashed
    // on every frame: one trigger id per transition, the float ids of all of them in a row.
    void learnIds();
    void begin();  // enters the controller's entry state
    bool inState() const;

    const AnimatorController* idsFor_ = nullptr;
    std::vector<int> triggerIds_;
    std::vector<int> floatIds_;

    bool choose();  // takes the first transition that holds; whether there was one

    int state_ = -1;
    float stateTime_ = 0.0f;
    bool changed_ = true;   // the transitions' tests may give another answer than last time
    bool pastEnd_ = false;  // the tests were last looked at with the clip at its end
    std::map<int, float> floats_;
    std::set<int> triggers_;
    std::map<int, int> triggerCounts_;
};

}  // namespace pounce
