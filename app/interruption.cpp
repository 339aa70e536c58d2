#include "interruption.h"

#include <signal.h>

#include <csignal>

namespace pounce::app {

namespace {

// The one value a signal handler may write: the number of the signal that asked for the stop.
volatile std::sig_atomic_t gStopSignal = 0;

extern "C" void onStopSignal(int number) {
    gStopSignal = number;
}

}  // namespace

void stopOnSignals() {
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    // Once caught, the next one is the default again: a run stuck in a frame still ends.
    sa.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

std::string signalledStop() {
    switch (gStopSignal) {
        case 0:
            return "";
        case SIGINT:
            return "Ctrl-C";
        case SIGTERM:
            return "SIGTERM";
        default:
            return "a signal";
    }
}

void InterruptionCheck::frameEnd() {
    if (!armed_) return;
    std::string why = signalledStop();
    if (why.empty() && frontEnd_) why = frontEnd_();
    if (why.empty()) return;
    armed_ = false;
    throw Interrupted{why};
}

}  // namespace pounce::app
