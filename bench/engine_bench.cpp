// Frame cost per component update, and the cost of loading a large scene.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include "engine/engine.h"
#include "engine/engine_types.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/ui.h"

namespace {

using namespace pounce;

struct Spinner : Component {
    float angle = 0.0f;
    float speed = 1.0f;
    void update() override { angle += speed; }
    static void describe(TypeBuilder<Spinner>& t) { t.field("speed", &Spinner::speed); }
};

// A frame of N components that each have a per-frame update; reported per update call.
void BM_FrameOfUpdates(benchmark::State& state) {
    Engine engine;
    engine.scenes().startEmpty();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i)
        engine.createObject("o").addComponent<Spinner>();
    engine.frame();
    for (auto _ : state)
        engine.frame();
    state.counters["ns_per_update"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOfUpdates)->Arg(10000)->Unit(benchmark::kMicrosecond);

std::string bigScene(int objects) {
    std::string json = R"({"objects": [)";
    for (int i = 0; i < objects; ++i) {
        json += fmt::format(
            R"({}{{"name": "O{}", "position": [{}, 0, 1], "components": [)"
            R"({{"type": "Spinner", "speed": 2}}, {{"type": "Text", "text": "label {}"}}, )"
            R"({{"type": "Image", "fillAmount": 0.5}}]}})",
            i ? "," : "", i, i, i);
    }
    return json + "]}";
}

// Parsing, checking and building a scene of 1,000 objects with three components each.
void BM_LoadSceneFromText(benchmark::State& state) {
    registerEngineTypes();
    Registry::instance().add<Spinner>("Spinner");
    const std::string json = bigScene(1000);
    Engine engine;
    for (auto _ : state) {
        auto loaded = engine.scenes().content().compileScene(json, "big.json", "Big");
        engine.scenes().startBlueprint(loaded.value());
    }
}
BENCHMARK(BM_LoadSceneFromText)->Unit(benchmark::kMillisecond);

// The same scene once its file has been read and checked (scene files are compiled once).
void BM_LoadSceneCompiled(benchmark::State& state) {
    registerEngineTypes();
    Registry::instance().add<Spinner>("Spinner");
    Engine engine;
    auto loaded = engine.scenes().content().compileScene(bigScene(1000), "big.json", "Big");
    for (auto _ : state)
        engine.scenes().startBlueprint(loaded.value());
}
BENCHMARK(BM_LoadSceneCompiled)->Unit(benchmark::kMillisecond);

}  // namespace
