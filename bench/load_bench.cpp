// Loading: a large scene with references between its objects, from its text; and the real
// "Dry" from the weapon screen, as the game loads it (content, references, navigation mesh).
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>

#include <string>

#include <fmt/format.h>
#include <simdjson.h>

#include "bench_game.h"
#include "engine/content_files.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/ui.h"
#include "game/game_setup.h"
#include "kits/kit_setup.h"

namespace {

using namespace pounce;

// A component that points at other objects and at a widget, as menus and levels do.
struct Linked : Component {
    Ref<GameObject> next;
    Ref<Text> label;
    float weight = 1.0f;
    static void describe(TypeBuilder<Linked>& t) {
        t.field("next", &Linked::next)
            .field("label", &Linked::label)
            .field("weight", &Linked::weight);
    }
};

void registerOnce() {
    static const bool once = [] {
        bench::registerGameTypesOnce();
        Registry::instance().add<Linked>("BenchLinked");
        return true;
    }();
    (void)once;
}

// 100 groups of 100 objects; each object has a label and points at its neighbour in the group
// and at the group's title label, by path. The text is held as the loader holds a file's, with
// room past its end for the parser's read-ahead.
std::string linkedScene(int groups, int perGroup) {
    std::string json = R"({"objects": [)";
    for (int g = 0; g < groups; ++g) {
        json += fmt::format(R"({}{{"name": "G{}", "children": [)", g ? "," : "", g);
        json += fmt::format(
            R"({{"name": "Title", "components": [{{"type": "Text", "text": "group {}"}}]}})", g);
        for (int i = 0; i < perGroup - 1; ++i) {
            const int next = (i + 1) % (perGroup - 1);
            json += fmt::format(
                R"(,{{"name": "O{}", "position": [{}, 0, {}], "components": [)"
                R"({{"type": "Text", "text": "item {}"}}, )"
                R"({{"type": "BenchLinked", "next": "G{}/O{}", "label": "G{}/Title", "weight": {}}}]}})",
                i, i, g, i, g, next, g, i % 7);
        }
        json += "]}";
    }
    json += "]}";
    json.reserve(json.size() + kContentReadAhead);
    return json;
}

// The linked scene compiled from its text, as a scene is before it is built; null (and the
// benchmark skipped with the error) when it does not compile.
std::shared_ptr<const SceneBlueprint> compileLinked(Engine& engine, const std::string& json,
                                                    benchmark::State& state) {
    auto loaded = engine.scenes().content().compileScene(json, "linked.json", "Linked");
    if (loaded) return loaded.value();
    state.SkipWithError(loaded.error().message.c_str());
    return nullptr;
}

// The rows of the linked scene repeat and report their median.
void repeated(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
}

// Text to blueprint alone: parsing, checking and resolving the references of 10,000 objects
// into the blueprint a scene is built from, and dropping that blueprint again. Nothing live is
// built, so this is the row that compares with the bare parse below.
void BM_CompileLinkedSceneFromText(benchmark::State& state) {
    registerOnce();
    const std::string json = linkedScene(100, 100);
    Engine engine;
    for (auto _ : state)
        if (!compileLinked(engine, json, state)) return;
    state.counters["objects"] = 100 * 100;
}
BENCHMARK(BM_CompileLinkedSceneFromText)->Apply(repeated);

// Building the live objects of a compiled blueprint and swapping them in (the previous
// iteration's 10,000 objects are torn down in the swap).
void BM_BuildLinkedScene(benchmark::State& state) {
    registerOnce();
    Engine engine;
    const auto blueprint = compileLinked(engine, linkedScene(100, 100), state);
    if (!blueprint) return;
    for (auto _ : state)
        engine.scenes().startBlueprint(blueprint);
    state.counters["objects"] = 100 * 100;
}
BENCHMARK(BM_BuildLinkedScene)->Apply(repeated);

// The whole load: parsing, checking, resolving references and building 10,000 objects, then
// the swap, which tears down the previous iteration's objects.
void BM_LoadLinkedSceneFromText(benchmark::State& state) {
    registerOnce();
    const std::string json = linkedScene(100, 100);
    Engine engine;
    for (auto _ : state) {
        const auto blueprint = compileLinked(engine, json, state);
        if (!blueprint) return;
        engine.scenes().startBlueprint(blueprint);
    }
    state.counters["objects"] = 100 * 100;
}
BENCHMARK(BM_LoadLinkedSceneFromText)->Apply(repeated);

// Every value of a document, read as a loader must read it: keys and strings unescaped,
// numbers converted. Returns how many values there were.
std::size_t visit(simdjson::ondemand::value v) {
    using simdjson::ondemand::json_type;
    std::size_t n = 1;
    switch (v.type().value()) {
        case json_type::object:
            for (auto field : v.get_object()) {
                std::string_view key = field.unescaped_key().value();
                benchmark::DoNotOptimize(key);
                n += visit(field.value().value());
            }
            break;
        case json_type::array:
            for (auto item : v.get_array())
                n += visit(item.value());
            break;
        case json_type::number:
            benchmark::DoNotOptimize(v.get_double().value());
            break;
        case json_type::string:
            benchmark::DoNotOptimize(v.get_string().value());
            break;
        case json_type::boolean:
            benchmark::DoNotOptimize(v.get_bool().value());
            break;
        case json_type::null:
            break;
    }
    return n;
}

// The limit of the row above: the same text through a streaming parse (simdjson's On-Demand
// API) that reads every key and value and compiles nothing.
void BM_LimitStreamingParseLinkedScene(benchmark::State& state) {
    const simdjson::padded_string json(linkedScene(100, 100));
    simdjson::ondemand::parser parser;
    std::size_t values = 0;
    for (auto _ : state) {
        auto doc = parser.iterate(json);
        values = visit(doc.get_value().value());
        benchmark::DoNotOptimize(values);
    }
    state.counters["values"] = static_cast<double>(values);
}
BENCHMARK(BM_LimitStreamingParseLinkedScene)->Apply(repeated);

// What the compile starts from: the same text parsed into simdjson's tape (its DOM parse),
// which the compiler then reads.
void BM_LimitTapeParseLinkedScene(benchmark::State& state) {
    const std::string json = linkedScene(100, 100);
    simdjson::dom::parser parser;
    simdjson::dom::document doc;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse_into_document(doc, json).get(root)) {
            state.SkipWithError("the text does not parse");
            return;
        }
        benchmark::DoNotOptimize(root);
    }
}
BENCHMARK(BM_LimitTapeParseLinkedScene)->Apply(repeated);

double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double wallSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

std::unique_ptr<Engine> weaponScreen(const std::filesystem::path& cacheDir) {
    registerOnce();
    EngineOptions o;
    o.contentDir = POUNCE_CONTENT_DIR;
    o.cacheDir = cacheDir;
    auto engine = std::make_unique<Engine>(o);
    installPlatform(*engine);
    engine->scenes().loadIndex();
    engine->scenes().startWith("weaponPannel");
    engine->runFrames(3);
    return engine;
}

// "Dry" from the weapon screen, in a new run each time: requested in the background as the
// game's loader does, built in slices, swapped in when ready. `load_ms`: main-thread time from
// the request to the end of the level's first frame; the time column: the swap, from the start
// of the frame that swaps to the end of the level's first frame (`swap_cpu_ms`: the main
// thread's own time in it, the rest is waiting).
//
// kept: with a cache folder that an earlier run filled, as `pounce play` runs after its first
// run on a machine. cold: nothing kept, the mesh built on a worker thread while the level
// loads; headless frames come back to back, so the swap waits for the worker.
void loadDryFromMenu(benchmark::State& state, bool kept) {
    const std::filesystem::path folder =
        kept ? std::filesystem::temp_directory_path() / ("load_bench_" + std::to_string(::getpid()))
             : std::filesystem::path();
    if (kept) weaponScreen(folder)->scenes().startWith("Dry");  // fills the folder
    double loadSeconds = 0.0;
    double swapCpu = 0.0;
    double frames = 0.0;
    for (auto _ : state) {
        auto engine = weaponScreen(folder);
        const double loadStart = threadSeconds();
        auto op = engine->scenes().loadSceneAsync("Dry");
        op->setAllowSceneActivation(false);
        int n = 0;
        while (op->progress() < 0.9f) {
            engine->frame();
            ++n;
        }
        op->setAllowSceneActivation(true);
        const double swapStart = wallSeconds();
        const double swapCpuStart = threadSeconds();
        engine->frame();  // swaps at its end
        engine->frame();  // the level's first frame
        const double swapEnd = wallSeconds();
        swapCpu += threadSeconds() - swapCpuStart;
        loadSeconds += threadSeconds() - loadStart;
        frames += n + 2;
        state.SetIterationTime(swapEnd - swapStart);
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["load_ms"] = loadSeconds / runs * 1e3;
    state.counters["swap_cpu_ms"] = swapCpu / runs * 1e3;
    state.counters["frames"] = frames / runs;
    if (kept) std::filesystem::remove_all(folder);
}

void BM_LoadDryFromMenuKept(benchmark::State& state) {
    loadDryFromMenu(state, true);
}
BENCHMARK(BM_LoadDryFromMenuKept)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_LoadDryFromMenuCold(benchmark::State& state) {
    loadDryFromMenu(state, false);
}
BENCHMARK(BM_LoadDryFromMenuCold)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
