#pragma once
// One run of the game: the engine with the platform installed, every type registered, the
// content read and the first scene started. Front ends (the headless command, a window) build
// on it: they drive the engine's frames and ask the session whether content failed on the way.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "content_overrides.h"
#include "engine/engine.h"
#include "engine/prefs/preference_store.h"

namespace pounce::app {

struct SessionOptions {
    std::string contentDir;
    std::string prefsPath;
    std::string scene;  // empty: build index 0
    std::uint64_t seed = 1;
    double frameTime = 1.0 / 60.0;
    std::string traceFile;                   // "-": standard output
    double tracePositionsHz = 0.0;           // hero and enemy positions this often; 0: never
    std::vector<std::string> traceSkip;      // kinds of event left out of the trace file
    std::vector<ContentOverride> overrides;  // --set: tuning values changed as scenes load
    // When given, the store starts with these values before the first scene (a replayed
    // session starts from the store its recording started from).
    std::optional<std::vector<StoredValue>> storeValues;
};

class Session {
  public:
    // Null with `error` set when the content or the start scene is bad.
    static std::unique_ptr<Session> start(const SessionOptions& options, std::string& error);
    // Listeners of the trace (the narration and the tally it fills) belong to the front end and
    // may be gone by now: the engine's teardown is told to nobody.
    ~Session();
    Engine& engine() { return *engine_; }
    const SessionOptions& options() const { return options_; }

    // The loader's message when a scene failed to load since the last call (a scene that a
    // button asked for, with bad content): such a run cannot go on as the player expects.
    std::optional<std::string> newContentError();

    // The kinds --trace-skip named that no event of the run had: a misspelt kind leaves out
    // nothing, and the run says so at its end.
    std::vector<std::string> traceSkipsNeverSeen() const;

    // The keys the store held when the run opened it, before the game wrote any: 0 for a
    // fresh store, which is what scenario scripts are written for.
    std::size_t storeKeysAtStart() const { return storeValuesAtStart_.size(); }
    // Those keys and their values.
    const std::vector<StoredValue>& storeValuesAtStart() const { return storeValuesAtStart_; }
    // "store: ~/.local/share/pounce/prefs.db, 3 keys" (or ":memory:, this run only").
    std::string storeLine() const;

  private:
    SessionOptions options_;
    std::unique_ptr<Engine> engine_;
    int contentErrorsSeen_ = 0;
    std::vector<StoredValue> storeValuesAtStart_;
    std::set<std::string> skippedKindsSeen_;
};

// Registers every component type once per process.
void registerAllTypes();

}  // namespace pounce::app
