// Scene files from arbitrary bytes: checked against the game's types, parts, templates and
// assets; a scene that passes is built and played for a few frames. Bad content must be an
// error, never a crash, and a scene that loads must run.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/scene_manager.h"
#include "fuzz_game.h"

namespace {
constexpr int kFrames = 5;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto engine = pounce::fuzz::freshEngine();
    if (!engine) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto loaded = engine->scenes().content().compileScene(text, "fuzz.json", "Fuzz");
    if (!loaded) return 0;
    engine->scenes().startBlueprint(loaded.value());
    engine->runFrames(kFrames);
    return 0;
}
