#include "narration.h"

#include <fmt/format.h>

#include "engine/engine.h"

namespace pounce::app {

namespace {
std::string str(const nlohmann::json& d, const char* key) {
    if (!d.contains(key)) return "";
    const auto& v = d[key];
    return v.is_string() ? v.get<std::string>() : v.dump();
}
}  // namespace

void narrate(Engine& engine, std::ostream& out, RunTally& tally) {
    Engine* e = &engine;
    engine.trace().addListener([e, &out, &tally](const std::string& kind, const nlohmann::json& d) {
        const auto stamp = fmt::format("[{:7.2f}s] ", e->time().unscaledTime);
        if (kind == "scene") {
            out << stamp << "scene \"" << str(d, "scene") << "\"\n";
        } else if (kind == "purchase") {
            ++tally.purchases;
            out << stamp << "bought " << str(d, "item") << " for " << str(d, "price")
                << " coins, balance " << str(d, "balance") << "\n";
        } else if (kind == "level") {
            out << stamp << "level " << str(d, "level") << " starts, kill target "
                << str(d, "target") << "\n";
        } else if (kind == "cleared") {
            ++tally.levelsCleared;
            out << stamp << "level " << str(d, "level") << " cleared\n";
        } else if (kind == "gameover") {
            out << stamp << "game over on level " << str(d, "level") << "\n";
        } else if (kind == "kill") {
            ++tally.kills;
            out << stamp << "kill " << str(d, "count") << " of " << str(d, "target")
                << (d.contains("weapon") ? " with " + str(d, "weapon") : "") << ", coins "
                << str(d, "coins") << "\n";
        } else if (kind == "reward") {
            out << stamp << "reward of " << str(d, "coins") << " coins, balance "
                << str(d, "balance") << "\n";
        } else if (kind == "ad.show") {
            ++tally.adsShown;
            out << stamp << "ad shown: " << str(d, "kind")
                << (d.contains("placement") ? " " + str(d, "placement") : "") << "\n";
        } else if (kind == "quit") {
            out << stamp << "the game quits\n";
        }
    });
}

}  // namespace pounce::app
