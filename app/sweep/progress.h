#pragma once
// How far a sweep is: on a terminal a bar redrawn in place (runs done, failures, time left);
// otherwise, as in a log file or a Slurm task's output, a plain line now and then.
#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

namespace pounce::app::sweep {

class Progress {
  public:
    // `total` runs to do in this round; `terminal`: the stream is one a person watches.
    Progress(std::ostream& out, bool terminal, std::size_t total, std::string what = "runs");

    void update(std::size_t done, std::size_t failed);
    // A few words after the counts ("tasks: 3 running"), until changed.
    void status(std::string text) { status_ = std::move(text); }
    // A line of its own (a run that failed), above the bar.
    void note(const std::string& line);
    // The last state, and the bar's line closed.
    void finish();

    // "1:05", "12 s".
    static std::string duration(double seconds);

  private:
    void draw(bool force);
    std::string line() const;

    std::ostream& out_;
    bool terminal_;
    std::size_t total_, done_ = 0, failed_ = 0;
    std::string what_, status_;
    std::chrono::steady_clock::time_point start_, lastDraw_;
    std::size_t lastPlainDone_ = 0;
    bool drawn_ = false;
};

}  // namespace pounce::app::sweep
