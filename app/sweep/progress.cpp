/*
 * Turns counts of finished and failed runs into a bar on a terminal or sparse lines in a log.
 * update() stores the counts and lets draw() decide, by time and progress since the last output,
 * whether to write. note() and finish() share that state, so a message clears the bar first and a
 * log doesn't repeat its last line.
 */
#include "sweep/progress.h"

#include <cmath>

#include <fmt/format.h>

namespace pounce::app::sweep {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBarWidth = 30;
// A terminal is redrawn at most this often; a log gets a line per tenth of the runs, or after
// this long without one.
constexpr double kRedrawSeconds = 0.1;
constexpr double kPlainLineSeconds = 10.0;

}  // namespace

Progress::Progress(std::ostream& out, bool terminal, std::size_t total, std::string what)
    : out_(out),
      terminal_(terminal),
      total_(total),
      what_(std::move(what)),
      start_(Clock::now()),
      lastDraw_(start_) {}

std::string Progress::duration(double s) {
    // Rounded before the unit is chosen, so 59.6 reads "1:00" and not "60 s"; 3725 gives
    // "1:02:05".
    const long long whole = std::llround(std::max(0.0, s));
    if (whole < 60) return fmt::format("{} s", whole);
    if (whole < 3600) return fmt::format("{}:{:02}", whole / 60, whole % 60);
    return fmt::format("{}:{:02}:{:02}", whole / 3600, whole / 60 % 60, whole % 60);
}

std::string Progress::line() const {
    const double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
    std::string left = "time left unknown";
    // Tested first, so a round of no runs is done at once and the unsigned total_ - done_ below
    // can't wrap. After 5 of 20 runs in 20 s, the estimate is 20 / 5 * 15 = 60 s.
    if (done_ >= total_)
        left = "done in " + duration(elapsed);
    else if (done_ > 0)
        left =
            "about " +
            duration(elapsed / static_cast<double>(done_) * static_cast<double>(total_ - done_)) +
            " left";
    return fmt::format("{} of {} {} done, {} failed, {}{}", done_, total_, what_, failed_, left,
                       status_.empty() ? "" : " (" + status_ + ")");
}

void Progress::draw(bool force) {
    const auto now = Clock::now();
    const double since = std::chrono::duration<double>(now - lastDraw_).count();
    if (terminal_) {
        if (!force && drawn_ && since < kRedrawSeconds) return;
        const int filled =
            total_ ? static_cast<int>(kBarWidth * static_cast<double>(done_) / total_) : kBarWidth;
        out_ << "\r\033[K[" << std::string(static_cast<std::size_t>(filled), '#')
             << std::string(static_cast<std::size_t>(kBarWidth - filled), '.') << "] " << line()
             << std::flush;
    } else {
        // 50 runs give a line every 5; fewer than 10 give one per run.
        const std::size_t step = std::max<std::size_t>(1, total_ / 10);
        const bool due = done_ >= lastPlainDone_ + step || since >= kPlainLineSeconds;
        // Even after the long wait, an unchanged count writes nothing unless forced.
        if (!force && (!due || done_ == lastPlainDone_)) return;
        out_ << "sweep: " << line() << "\n" << std::flush;
        lastPlainDone_ = done_;
    }
    lastDraw_ = now;
    drawn_ = true;
}

void Progress::update(std::size_t done, std::size_t failed) {
    done_ = done;
    failed_ = failed;
    draw(false);
}

void Progress::note(const std::string& text) {
    if (terminal_ && drawn_) out_ << "\r\033[K";
    out_ << "sweep: " << text << "\n";
    if (terminal_ && drawn_) draw(true);
    out_ << std::flush;
}

void Progress::finish() {
    if (!terminal_ && done_ == lastPlainDone_ && drawn_) return;
    draw(true);
    if (terminal_) out_ << "\n" << std::flush;
}

}  // namespace pounce::app::sweep
