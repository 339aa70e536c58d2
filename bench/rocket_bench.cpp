// One rocket blast over 100 colliders within its radius, all in sight: the overlap query, a
// line-of-sight ray per collider, the damage by layer (props, characters) and the impulses on
// the loose bodies. Limit: 100 us per blast.
#include <cmath>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "bench_game.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene_manager.h"
#include "game/game_setup.h"
#include "game/level/explosive_rocket.h"
#include "kits/kit_setup.h"

namespace {

using namespace pounce;

// The yards are built from text: no build list.
std::unique_ptr<Engine> newGame() {
    return bench::newGame(false);
}

// Targets on rings round the rocket, each in plain sight of it: 40 props on layer 0, 30
// characters on layer 13 and 30 loose bodies on layer 9, all well inside the radius of 7.
std::string yard(int targets) {
    std::string objects = R"({"name": "Rocket", "layer": 2, "position": [0, 1, 0],
        "components": [{"type": "SphereCollider", "radius": 0.2},
                       {"type": "Explosiverocket", "blastMask": 10753}]})";
    for (int i = 0; i < targets; ++i) {
        const double angle = 2.0 * 3.14159265358979 * i / targets;
        const double r = 2.0 + 4.0 * (i % 5) / 4.0;  // 2 to 6 units out
        const double y = 1.0 + 0.35 * ((i % 7) - 3);
        const std::string at =
            fmt::format("[{:.3f}, {:.3f}, {:.3f}]", r * std::cos(angle), y, r * std::sin(angle));
        std::string kind;
        if (i % 10 < 4)
            kind = R"("layer": 0, "components": [{"type": "BoxCollider", "size": [0.3, 0.3, 0.3]},
                     {"type": "BreakableObject", "hitPoints": 1e30}])";
        else if (i % 10 < 7)
            kind = R"("layer": 13, "components": [{"type": "SphereCollider", "radius": 0.15},
                     {"type": "CharacterDamage", "hitPoints": 1e30}])";
        else
            kind = R"("layer": 9, "components": [{"type": "SphereCollider", "radius": 0.15},
                     {"type": "Rigidbody", "useGravity": false}])";
        objects += fmt::format(R"(, {{"name": "T{}", "position": {}, {}}})", i, at, kind);
    }
    return R"({"objects": [)" + objects + "]}";
}

void BM_RocketBlast(benchmark::State& state) {
    const int targets = static_cast<int>(state.range(0));
    auto engine = newGame();
    auto compiled = engine->scenes().content().compileScene(yard(targets), "bench.json", "Yard");
    if (!compiled) {
        state.SkipWithError(compiled.error().message.c_str());
        return;
    }
    engine->scenes().startBlueprint(compiled.value());
    engine->frame();
    auto* rocket = Object::Find("Rocket")->getComponent<game::Explosiverocket>();
    for (auto _ : state)
        rocket->blast();
    state.counters["targets"] = targets;
}
BENCHMARK(BM_RocketBlast)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
