// Template files (enemies, rockets) from arbitrary bytes: a template that passes the checks is
// spawned twice into an empty scene, which then runs for a few frames.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/scene_manager.h"
#include "fuzz_game.h"

namespace {
constexpr int kFrames = 5;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto engine = pounce::fuzz::freshEngine();
    if (!engine) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto loaded = engine->scenes().content().compileTemplate(text, "fuzz.json");
    if (!loaded) return 0;
    engine->assets().add(std::make_unique<pounce::Template>("Fuzz", loaded.value(), "fuzz.json"));
    const pounce::Template* templ = engine->assets().templ("Fuzz");
    engine->scenes().startEmpty("Fuzz");
    const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
    engine->instantiate(*templ, glm::vec3(0.0f), identity);
    engine->frame();
    engine->instantiate(*templ, glm::vec3(2.0f, 0.0f, 0.0f), identity);
    engine->runFrames(kFrames);
    return 0;
}
