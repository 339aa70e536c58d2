#pragma once
// Playing a recorded session again: the run's options taken from the recording, the recording
// checked against the content it is played with, the requests played at their frames, and at
// the end what came of it (every checkpoint met, or where the run went its own way).
#include <optional>
#include <ostream>
#include <string>

#include "play.h"
#include "replay/recording.h"
#include "replay/session_requests.h"

namespace pounce::app::replay {

// Reads `run.replay` and sets the run up as the recording began (seed, frame step, first scene,
// tuning changes, the store's values in memory; the user's store is never opened). A recording
// of other content or another format version is refused unless `run.force`. Told on `err` as
// `command` ("pounce play"); none when it cannot be played.
std::optional<Recording> prepareReplay(PlayOptions& run, const std::string& command,
                                       std::ostream& out, std::ostream& err);

// Installs the replayer in a started session.
Replayer& attachReplayer(Session& session, Recording recording);

// Runs frames until the recording ends or the game quits.
void playRecording(Session& session, const Replayer& replayer);

// How the replay went, told on `out` (and `err` when it went its own way); the exit status: 1
// when a replay that should have matched did not.
int replayOutcome(const Replayer& replayer, bool forced, int code, std::ostream& out,
                  std::ostream& err);

// `pounce play --replay FILE`.
int runReplay(PlayOptions run, std::ostream& out, std::ostream& err);

}  // namespace pounce::app::replay
