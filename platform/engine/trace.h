#pragma once
// Every event of a run (log lines, scene changes, ads, purchases...) as one JSON object per line,
// plus listeners such as the narration.
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pounce {

class Trace {
  public:
    using Listener = std::function<void(const std::string& kind, const nlohmann::json& data)>;

    bool openFile(const std::string& path);
    void addListener(Listener l) { listeners_.push_back(std::move(l)); }
    // Stamps the event with the frame and game time and writes it.
    void event(const std::string& kind, nlohmann::json data = nlohmann::json::object());
    void setClock(std::function<nlohmann::json()> clock) { clock_ = std::move(clock); }

  private:
    std::unique_ptr<std::ofstream> file_;
    std::vector<Listener> listeners_;
    std::function<nlohmann::json()> clock_;
};

}  // namespace pounce
