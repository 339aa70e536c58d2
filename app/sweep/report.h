#pragma once
// report.html: the sweep at a glance. Plots drawn by gnuplot as SVG files beside it (coins over
// the levels with the 10th-90th percentile band, game time per level, game-over rate per level,
// and when each weapon became affordable and was bought), the tables of summary.csv, and the
// runs that failed. The gnuplot script stays in plots/ with its data, to redraw by hand.
#include <optional>
#include <string>
#include <vector>

#include "sweep/plan.h"
#include "sweep/record.h"
#include "sweep/stats.h"

namespace pounce::app::sweep {

struct ReportInput {
    const Plan* plan = nullptr;
    const std::vector<GroupStats>* stats = nullptr;
    const std::vector<RunRecord>* records = nullptr;  // in the sweep's order
    std::string timing;                               // a line on how long the sweep took
};

// Writes DIR/report.html and DIR/plots/; a warning when the plots could not be drawn (the
// report then says so in place of them).
std::optional<std::string> writeReport(const std::string& dir, const ReportInput& input);

// Text for HTML.
std::string htmlEscape(const std::string& s);

}  // namespace pounce::app::sweep
