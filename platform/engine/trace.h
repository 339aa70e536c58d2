#pragma once
// Every event of a run (log lines, scene changes, ads, purchases...) as one JSON object per line,
// plus listeners such as the narration.
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pounce {

class Trace {
  public:
    using Listener = std::function<void(const std::string& kind, const nlohmann::json& data)>;

    // Writes the trace to a file, or to standard output for "-".
    bool openFile(const std::string& path);
    bool writing() const { return out_ != nullptr; }
    // False once a line could not be written whole (a full disk, a closed pipe).
    bool good() const { return !out_ || (out_->good() && !failed_); }
    // Flushes the file; good() after it.
    bool flush();
    // Flushes and stops writing (what happens after, such as tearing the scene down, stays out
    // of the file); whether every line was written.
    bool close();

    void addListener(Listener l) { listeners_.push_back(std::move(l)); }
    // Forgets every listener: for owners that go before the engine does.
    void clearListeners() { listeners_.clear(); }
    // Stamps the event with the clock and writes it; listeners hear it whatever the filter.
    void event(const std::string& kind, nlohmann::json data = nlohmann::json::object());
    void setClock(std::function<nlohmann::json()> clock) { clock_ = std::move(clock); }
    // Kinds of event left out of the file (listeners still hear them).
    void leaveOut(std::set<std::string> kinds) { leftOut_ = std::move(kinds); }

  private:
    std::unique_ptr<std::ofstream> file_;
    std::ostream* out_ = nullptr;
    bool failed_ = false;
    std::vector<Listener> listeners_;
    std::function<nlohmann::json()> clock_;
    std::set<std::string> leftOut_;
};

}  // namespace pounce
