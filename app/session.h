#pragma once
// One run of the game: the engine with the platform installed, every type registered, the
// content read and the first scene started.
#include <memory>
#include <optional>
#include <string>

#include "engine/engine.h"

namespace pounce::app {

struct SessionOptions {
    std::string contentDir;
    std::string prefsPath;
    std::string scene;  // empty: build index 0
    std::uint64_t seed = 1;
    double frameTime = 1.0 / 60.0;
    std::string traceFile;
};

class Session {
  public:
    // Null with `error` set when the content or the start scene is bad.
    static std::unique_ptr<Session> start(const SessionOptions& options, std::string& error);
    Engine& engine() { return *engine_; }

  private:
    std::unique_ptr<Engine> engine_;
};

// Registers every component type once per process.
void registerAllTypes();

}  // namespace pounce::app
