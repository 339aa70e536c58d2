#include "engine/trace.h"

namespace pounce {

bool Trace::openFile(const std::string& path) {
    file_ = std::make_unique<std::ofstream>(path, std::ios::trunc);
    if (!*file_) {
        file_.reset();
        return false;
    }
    return true;
}

void Trace::event(const std::string& kind, nlohmann::json data) {
    if (!file_ && listeners_.empty()) return;
    if (file_) {
        nlohmann::json line = clock_ ? clock_() : nlohmann::json::object();
        line["event"] = kind;
        for (auto it = data.begin(); it != data.end(); ++it)
            line[it.key()] = it.value();
        *file_ << line.dump() << '\n';
    }
    for (auto& l : listeners_)
        l(kind, data);
}

}  // namespace pounce
