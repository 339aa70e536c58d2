// One autoplay run as `pounce play --levels N` makes it, inside the benchmark's process: a
// session on a fresh in-memory store with this tree's content, narrated into a string.
#pragma once

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "autoplay.h"
#include "narration.h"
#include "session.h"

namespace pounce::bench {

// The session after the run, or null once the benchmark is told why it could not be played.
inline std::unique_ptr<app::Session> playAutoplay(benchmark::State& state, int levels,
                                                  std::uint64_t seed = 1) {
    app::SessionOptions o;
    o.contentDir = POUNCE_CONTENT_DIR;
    o.prefsPath = ":memory:";
    o.seed = seed;
    std::string error;
    auto session = app::Session::start(o, error);
    if (!session) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    std::ostringstream out;
    app::RunTally tally;
    app::narrate(session->engine(), out, tally);
    if (app::autoplay(*session, levels, out, tally) != 0) {
        state.SkipWithError("the autoplay run did not finish");
        return nullptr;
    }
    return session;
}

}  // namespace pounce::bench
