/*
 * Writes events as JSON lines to a file or standard output and passes them to listeners. Both work
 * independently: listeners are called with no output open, and after a failed write they still
 * hear events while further lines are skipped.
 */
#include "engine/trace.h"

#include <iostream>

namespace pounce {

bool Trace::openFile(const std::string& path) {
    file_.reset();
    out_ = nullptr;
    if (path == "-") {
        out_ = &std::cout;
        return true;
    }
    file_ = std::make_unique<std::ofstream>(path, std::ios::trunc);
    if (!*file_) {
        file_.reset();
        return false;
    }
    out_ = file_.get();
    return true;
}

bool Trace::flush() {
    if (out_) out_->flush();
    if (out_ && !out_->good()) failed_ = true;
    return good();
}

bool Trace::close() {
    // Taken before the stream is dropped, because good() reports true once out_ is null.
    const bool ok = flush();
    file_.reset();
    out_ = nullptr;
    return ok;
}

void Trace::event(const std::string& kind, nlohmann::json data) {
    if (!out_ && listeners_.empty()) return;
    if (out_ && !failed_ && !leftOut_.count(kind)) {
        nlohmann::json line = clock_ ? clock_() : nlohmann::json::object();
        line["event"] = kind;
        for (auto it = data.begin(); it != data.end(); ++it)
            line[it.key()] = it.value();
        *out_ << line.dump() << '\n';
        if (!out_->good()) failed_ = true;
    }
    for (auto& l : listeners_)
        l(kind, data);
}

}  // namespace pounce
