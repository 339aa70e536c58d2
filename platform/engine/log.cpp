/*
 * Stores log lines and forwards them to an optional sink; the Debug calls go to the current
 * engine's log.
 */
#include "engine/log.h"

#include "engine/engine.h"

namespace pounce {

void Log::write(std::string line, LogLevel level) {
    lines_.push_back(std::move(line));
    // line was moved from above, so the stored copy is passed.
    if (sink_) sink_(lines_.back(), level);
}

void Debug::Log(const std::string& line) {
    Engine::current().log().write(line);
}
void Debug::LogWarning(const std::string& line) {
    Engine::current().log().write(line, LogLevel::Warning);
}
void Debug::LogError(const std::string& line) {
    Engine::current().log().write(line, LogLevel::Error);
}

}  // namespace pounce
