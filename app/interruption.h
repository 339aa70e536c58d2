#pragma once
// An interrupted run: Ctrl-C (SIGINT) or SIGTERM, or a front end that goes away (the window
// closed while the autoplay driver or a script plays in it). The frame that is running ends;
// then the run stops where it is, as a run, not as a failure: its summary is written, its store
// closed, and it exits 130.
#include <functional>
#include <string>

#include "engine/system.h"

namespace pounce {
class Engine;
}

namespace pounce::app {

inline constexpr int kInterrupted = 130;

// From now on SIGINT and SIGTERM ask the run to stop at the end of its frame; a second one ends
// the process at once, as it would have without this.
void stopOnSignals();

// What asked the run to stop ("Ctrl-C", "SIGTERM"), or "" while nothing has.
std::string signalledStop();

// Thrown at the end of a frame once the run is asked to stop: it unwinds whatever drives the
// frames (the autoplay driver, a script line, the fighter) back to the run.
struct Interrupted {
    std::string why;
};

// The engine system that ends a frame with Interrupted when a signal came, or when `frontEnd`
// (given) says why the run cannot go on.
class InterruptionCheck : public System {
  public:
    explicit InterruptionCheck(std::function<std::string()> frontEnd = {})
        : frontEnd_(std::move(frontEnd)) {}
    void frameEnd() override;
    // After the run has stopped (or ended), frames run for its last word are not interrupted.
    void disarm() { armed_ = false; }

  private:
    std::function<std::string()> frontEnd_;
    bool armed_ = true;
};

}  // namespace pounce::app
