#pragma once
// The engine log: lines written by components, kept for the script runner and the trace.
#include <functional>
#include <string>
#include <vector>

namespace pounce {

enum class LogLevel { Info, Warning, Error };

class Log {
  public:
    void write(std::string line, LogLevel level = LogLevel::Info);
    const std::vector<std::string>& lines() const { return lines_; }
    void setSink(std::function<void(const std::string&, LogLevel)> sink) {
        sink_ = std::move(sink);
    }

  private:
    std::vector<std::string> lines_;
    std::function<void(const std::string&, LogLevel)> sink_;
};

// The game's log calls.
struct Debug {
    static void Log(const std::string& line);
    static void LogWarning(const std::string& line);
    static void LogError(const std::string& line);
};

}  // namespace pounce
