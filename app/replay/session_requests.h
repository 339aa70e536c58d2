#pragma once
// The two ends of a recorded session inside a run: the recorder, which writes what the window
// asks of the game as it asks it, and the replayer, which asks the same of the game at the same
// frames. Both keep the run's fingerprint (every event of the trace but the positions, which a
// run writes only when told to, and a window script's own lines, which a replay has not), once
// a second, so that a replay that goes its own way is caught near where it happened.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/system.h"
#include "folder_fingerprint.h"
#include "replay/recording.h"

namespace pounce {
class Engine;
}

namespace pounce::app::replay {

class RunFingerprint {
  public:
    explicit RunFingerprint(Engine& engine);
    std::uint64_t value() const { return state_->h; }

  private:
    // Shared with the trace's listener, which may outlive this.
    std::shared_ptr<Fnv> state_;
};

// Frames between two checkpoints: a second of the session's frames.
std::int64_t checkpointEvery(double frameTime);

class SessionRecorder {
  public:
    // False with `error` when the file cannot be written.
    bool open(Engine& engine, const std::string& file, const Start& start, std::string& error);
    // A request at the end of the engine's current frame.
    void add(Request r);
    // The window is done with the frame: a checkpoint when one is due.
    void frameDone();
    // Writes the last frame; false (and `error`) when the file could not be written whole.
    bool finish(std::string& error);
    bool recording() const { return writer_.isOpen(); }

  private:
    Engine* engine_ = nullptr;
    std::string file_;
    RecordingWriter writer_;
    std::optional<RunFingerprint> fingerprint_;
    std::int64_t every_ = 60;
    std::int64_t first_ = 0;
};

// Asks the game what a request asks, as the window's input bridge and widgets do; false when
// the object a widget request names is not in the scene.
bool applyRequest(Engine& engine, const Request& r);

// Plays a recording's requests into the run, at the end of each frame.
class Replayer : public System {
  public:
    Replayer(Engine& engine, Recording recording);
    void frameEnd() override;

    // The recording's last frame was played (or, for one cut short, its last request).
    bool finished() const;
    std::int64_t lastFrame() const { return last_; }
    // The first checkpoint the run missed, and the one before it that it still met (or the
    // recording's start): the run went its own way between the two.
    struct Divergence {
        std::int64_t metAt = 0;
        std::int64_t missedAt = 0;
    };
    const std::optional<Divergence>& divergence() const { return divergence_; }
    // Widget requests whose object was not in the scene, and the first of them.
    int missedRequests() const { return missed_; }
    const std::string& firstMissed() const { return firstMissed_; }

  private:
    Engine& engine_;
    Recording rec_;
    RunFingerprint fingerprint_;
    std::size_t nextRequest_ = 0;
    std::size_t nextCheck_ = 0;
    std::int64_t last_ = 0;
    std::int64_t lastMet_ = 0;
    std::optional<Divergence> divergence_;
    int missed_ = 0;
    std::string firstMissed_;
};

}  // namespace pounce::app::replay
