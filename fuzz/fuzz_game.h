#pragma once
// What the harnesses share: a headless engine with the whole platform installed and the
// project's own content read, quiet (the log keeps its lines but prints nothing).
#include <filesystem>
#include <memory>

#include "engine/engine.h"

namespace pounce::fuzz {

// A fresh engine for one input: the game's content folder, an in-memory store, seed 1. Null
// when the project's content does not load (then nothing can be fuzzed).
std::unique_ptr<Engine> freshEngine();
// The project's own content folder.
std::filesystem::path gameContentDir();
// A fresh engine as above over another content folder.
std::unique_ptr<Engine> freshEngine(const std::filesystem::path& contentDir);

}  // namespace pounce::fuzz
