#pragma once
// Runs the routines of components: resumes each when its wait is over, ends those whose owner
// is gone.
#include <vector>

#include "engine/lifetime.h"
#include "engine/routine.h"

namespace pounce {

class Component;
struct TimeState;

class RoutineScheduler {
  public:
    explicit RoutineScheduler(const TimeState& time) : time_(time) {}
    ~RoutineScheduler();

    // Runs the routine at once up to its first wait.
    void start(Component* owner, Routine routine);
    void stopOwnedBy(const Component* owner);
    // Resumes every routine whose wait is over; routines started meanwhile wait for a later pass.
    void resumeDue();
    std::size_t count() const { return entries_.size(); }

  private:
    struct Entry {
        Routine::Handle handle;
        const Component* owner;
        Handle<Component> alive;
    };
    bool due(const RoutineState& s) const;
    void step(Entry& e);
    // Drops the entries of routines that ended, if any did since the last time.
    void dropEnded();

    const TimeState& time_;
    std::vector<Entry> entries_;
    bool resuming_ = false;
    Routine::Handle running_{};  // the routine being resumed right now
    bool killRunning_ = false;
    bool ended_ = false;  // some entry's routine ended and the entry is still listed
};

}  // namespace pounce
