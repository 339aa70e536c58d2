// Scenario scripts from arbitrary bytes: read and checked; a script that passes runs against
// the game from build index 0, within a budget of game time (a script may rightly ask for
// minutes of play, which a fuzzer cannot wait for).
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "ads_commands.h"
#include "engine/scene_manager.h"
#include "fuzz_game.h"
#include "script/runner.h"

namespace {

constexpr double kSecondsPerLine = 2.0;
constexpr double kSecondsInAll = 10.0;
constexpr std::size_t kMostLines = 200;

// "wait limit S" raises the bound a line may run for; here the bound stays the fuzzer's.
bool raisesTheLimit(const pounce::script::Line& l) {
    return l.tokens.size() >= 2 && l.tokens[0].raw == "wait" && l.tokens[1].raw == "limit";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pounce;
    const std::string text(reinterpret_cast<const char*>(data), size);
    script::Header header;
    auto parsed = script::parseScript(text, "fuzz.pounce", &header);
    if (!parsed) return 0;
    const std::vector<script::Line>& lines = *parsed;
    std::string error;

    auto engine = fuzz::freshEngine();
    if (!engine) return 0;
    const auto& build = engine->scenes().content().buildList();
    if (build.empty() || !engine->scenes().startWith(build.front(), &error)) return 0;
    std::ostringstream out;
    script::Runner runner(*engine, "fuzz.pounce", out);
    app::addAdsCommands(runner);
    if (!runner.check(lines)) return 0;
    for (const auto& l : lines)
        if (raisesTheLimit(l)) return 0;
    if (lines.size() > kMostLines) return 0;
    runner.waitLimit = kSecondsPerLine;
    runner.afterLine = [&engine]() -> Result<void, script::Stop> {
        if (engine->time().unscaledTime <= kSecondsInAll) return {};
        return script::stop(script::BadInput, "past the fuzzing budget");
    };
    runner.run(lines);
    return 0;
}
