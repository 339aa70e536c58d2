/*
 * Runs routines on behalf of components. start runs a routine at once up to its first wait and
 * keeps it only if it is unfinished; resumeDue then goes over the kept ones and resumes those
 * whose wait has ended. A frame cannot be destroyed while it runs, so stopOwnedBy marks it through
 * killRunning_ and the pass destroys it afterwards. Entries are emptied during a pass and erased
 * only after it, which keeps its indexes valid.
 */
#include "engine/routine_scheduler.h"

#include <algorithm>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/time.h"

namespace pounce {

double routineGameTime() {
    return Engine::current().time().time;
}
double routineRealtime() {
    return Engine::current().time().unscaledTime;
}
long long routineFrame() {
    return Engine::current().time().frameCount;
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_)
        if (e.handle) e.handle.destroy();
}

void RoutineScheduler::start(Component* owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    // Saved because a running routine may start another; the outer one's marks must return
    // afterwards.
    const Routine::Handle outer = running_;
    const bool outerKill = killRunning_;
    running_ = h;
    killRunning_ = false;
    h.resume();
    const bool killed = killRunning_;
    running_ = outer;
    killRunning_ = outerKill;
    if (killed || h.done()) {
        h.destroy();
        return;
    }
    entries_.push_back({h, owner, Handle<Component>(owner)});
}

void RoutineScheduler::stopOwnedBy(const Component* owner) {
    for (auto& e : entries_) {
        if (e.owner == owner && e.handle) {
            // A routine may stop its own owner's routines while running: leave the running
            // frame alone and let the pass that resumed it clean up.
            if (e.handle == running_) {
                killRunning_ = true;
            } else {
                e.handle.destroy();
            }
            e.handle = {};
            ended_ = true;
        }
    }
    if (!resuming_) dropEnded();
}

void RoutineScheduler::dropEnded() {
    if (!ended_) return;
    std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
    ended_ = false;
}

bool RoutineScheduler::due(const RoutineState& s) const {
    // A wait never ends in the frame it began: WaitSeconds{0} from frame 10 resumes in frame 11 at
    // the earliest.
    if (s.sinceFrame >= time_.frameCount) return false;
    switch (s.wait) {
        case WaitKind::None:
        case WaitKind::Frame:
            return true;
        case WaitKind::GameTime:
            // The tolerance absorbs rounding: 0.1 + 0.2 gives 0.30000000000000004, which a clock
            // at 0.3 would otherwise miss.
            return time_.time >= s.until - 1e-9;
        case WaitKind::Realtime:
            return time_.unscaledTime >= s.until - 1e-9;
    }
    return true;
}

void RoutineScheduler::resumeDue() {
    resuming_ = true;
    // Routines started during the pass land beyond n; they have already run this frame.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!entries_[i].handle) continue;
        if (!entries_[i].alive.get() || entries_[i].alive.get()->pendingRemoval()) {
            entries_[i].handle.destroy();
            entries_[i].handle = {};
            ended_ = true;
            continue;
        }
        if (!due(entries_[i].handle.promise().state)) continue;
        // Copied because stopOwnedBy may empty the entry during resume, and the frame must still
        // be destroyed.
        Routine::Handle h = entries_[i].handle;
        running_ = h;
        killRunning_ = false;
        h.resume();
        running_ = {};
        // The vector may have grown while the routine ran; index again.
        if (killRunning_ || h.done()) {
            h.destroy();
            entries_[i].handle = {};
            killRunning_ = false;
            ended_ = true;
        }
    }
    resuming_ = false;
    dropEnded();
}

}  // namespace pounce
