/*
 * Turns the statistics of a sweep into a folder of plots and an HTML page that shows them.
 * writeReport drives it: levelPlots, weaponPlot and videoPlot put their rows into one shared
 * Script as named datablocks and return Plot descriptions, whose commands are then added after the
 * data they refer to. draw has gnuplot run the finished script, and html comes last because the
 * page depends on whether the drawing worked. Trouble with the plots becomes a warning on the
 * page, so the tables still reach the reader. A group's index picks its colour, its letter and its
 * datablock names throughout.
 */
#include "sweep/report.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include <fmt/format.h>

#include "sweep/process_pool.h"
#include "sweep/safe_output.h"

namespace pounce::app::sweep {

namespace {

namespace fs = std::filesystem;

// One colour per group, in turn.
const char* const kColours[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e",
                                "#9467bd", "#8c564b", "#e377c2", "#17becf"};
// The colour follows the group's index, so a group looks the same in each plot. With eight colours
// the ninth group (index 8) starts again at the first: 8 % 8 = 0.
const char* colourOf(std::size_t group) {
    return kColours[group % std::size(kColours)];
}

// The name a group goes by in the plots' legends: its label alone in a sweep of one group,
// else A, B, ... Z, AA, AB, ... (the table under the plots gives each one's values).
std::string plotName(const GroupStats& g, std::size_t groups) {
    if (groups <= 1) return g.group.label;
    std::string name;
    // Counting with letters has no zero digit, hence the + 1 at the start and the i - 1 in each
    // step. Index 25 gives i = 26, so 'Z' and then 25 / 26 = 0 ends it. Index 26 gives i = 27, so
    // 'A', then i = 1 puts another 'A' in front: "AA".
    for (std::size_t i = static_cast<std::size_t>(g.group.index) + 1; i > 0; i = (i - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (i - 1) % 26));
    return name;
}

// Failed runs listed in the report; the rest are in runs.jsonl.
constexpr std::size_t kFailuresListed = 100;

// A gnuplot single-quoted string: no escapes but '' for a quote.
std::string gpString(const std::string& s) {
    std::string q = "'";
    // A quote is doubled, so it's becomes 'it''s'. A line break becomes a space because it would
    // end the gnuplot command in the middle of the string.
    for (char c : s) {
        if (c == '\'') q += '\'';
        q += c == '\n' ? ' ' : c;
    }
    return q + "'";
}

// Fixed notation with a decimal point whatever the locale, which gnuplot needs to read the number
// back: num(2.5, 2) is "2.50".
std::string num(double v, int digits) {
    return fmt::format("{:.{}f}", v, digits);
}

// A plot as data, so that its elements and setup can still grow while the groups are gone through.
// The file name is relative: gnuplot writes it in its working folder, draw moves it, and the page
// links to it under plots/.
struct Plot {
    std::string file, title, caption;
    std::vector<std::string> elements;  // the parts of its plot command
    std::string setup;                  // set commands before it
};

// The script: datablocks, then one output file per plot.
class Script {
  public:
    // `rows` must end with a line break (or be empty), since EOD closes the block only on a line
    // of its own. The name goes in without its $, which the plot elements then add when they refer
    // to it.
    void data(const std::string& name, const std::string& rows) {
        text_ << "$" << name << " << EOD\n" << rows << "EOD\n";
    }
    // Must come after the data() calls its elements refer to, because gnuplot runs the script from
    // top to bottom. The datablocks outlive the reset, which clears the labels, ranges and second
    // axis of the plot before.
    void plot(const Plot& p) {
        // The setup comes before "set output" because it chooses the terminal, and gnuplot wants
        // that settled before the file is opened.
        text_ << "\nreset\n"
              << p.setup << "set output " << gpString(p.file) << "\n"
              << "set title " << gpString(p.title) << "\nplot ";
        for (std::size_t i = 0; i < p.elements.size(); ++i)
            text_ << (i ? ", \\\n     " : "") << p.elements[i];
        // Closing the output finishes the SVG file; without it the last one would stay open until
        // gnuplot exits.
        text_ << "\nunset output\n";
    }
    std::string str() const { return text_.str(); }
    std::ostringstream& raw() { return text_; }

  private:
    std::ostringstream text_;
};

// Key shared by every plot: what the defaults come back to before each one.
const char* const kPreamble =
    "# Plots of a pounce sweep, drawn by `pounce sweep`; redraw them with `gnuplot report.gp`\n"
    "# in this folder.\n"
    "set terminal svg size 720,420 dynamic background rgb 'white' font 'Sans,12'\n";
// The terminal is set again here because gnuplot's reset leaves it alone, and the previous plot
// may have used another height. With noenhanced, characters such as _ and ^ in labels are drawn as
// they are and not read as markup.
const char* const kCommonSetup =
    "set terminal svg size 720,420 dynamic background rgb 'white' font 'Sans,12'\n"
    "set termoption noenhanced\nset grid\nset key outside below center horizontal nobox\n"
    "set border 3\nset tics nomirror\n";

// Legend entries that stand for no data of their own: what a band and a dashed line mean.
const char* const kBandEntry =
    "keyentry with filledcurves fc rgb '#888888' fs transparent solid 0.3 noborder "
    "title '10th to 90th percentile'";
std::string dashedEntry(const std::string& title) {
    return "keyentry with lines lw 1.5 dt 2 lc rgb 'black' title " + gpString(title);
}

// The terminal for a plot whose legend below it has `entries` entries: taller by a row of text
// for every few entries, so that the plot area keeps its height.
std::string terminalFor(std::size_t entries) {
    constexpr std::size_t kEntriesARow = 4;
    // Rounds up to whole rows: 3 groups and 2 shared entries make 5, so (5 + 3) / 4 = 2 rows and a
    // height of 400 + 40 = 440. A "set terminal" starts the options afresh, which is why
    // noenhanced is repeated below.
    const std::size_t rows = (entries + kEntriesARow - 1) / kEntriesARow;
    return fmt::format(
        "set terminal svg size 720,{} dynamic background rgb 'white' font 'Sans,12'\n"
        "set termoption noenhanced\n",
        400 + 20 * rows);
}

// The range leaves half a level free on both sides, so 10 levels give [0.5:10.5] and the outer
// markers are not cut. Up to 20 levels get a tick each; beyond that gnuplot picks the spacing so
// the numbers don't run together.
std::string levelXAxis(const Plan& plan) {
    return fmt::format("set xlabel 'level'\nset xrange [0.5:{}.5]\n{}", plan.levels,
                       plan.levels <= 20 ? "set xtics 1\n" : "");
}

// The median coin curve at `x` (levels, between two levels on the line that joins them).
double medianCoinsAt(const GroupStats& g, double x) {
    // Needs at least one level, and levels in rising order without repeats: front() and the
    // division below rely on it. levelPlots skips groups without levels before it gets here.
    const auto& l = g.levels;
    // Outside the levels played the curve is held flat. A weapon bought before level 1 was cleared
    // has x = 0.5 and so takes the median of level 1.
    if (x <= l.front().level) return l.front().coins.median;
    for (std::size_t i = 1; i < l.size(); ++i)
        if (x <= l[i].level) {
            // The share of the way from one level to the next. With medians of 100 at level 2 and
            // 180 at level 3, x = 2.5 gives t = 0.5 and a result of 140.
            const double t = (x - l[i - 1].level) / (l[i].level - l[i - 1].level);
            return l[i - 1].coins.median + t * (l[i].coins.median - l[i - 1].coins.median);
        }
    return l.back().coins.median;
}

// The weapons that half of a group's runs or more bought, where the median run bought them:
// between the level it had cleared and the next, on the coin curve. The points as data rows;
// their names appended to `labels` as gnuplot labels.
std::string purchasesOnTheCurve(const GroupStats& g, const std::string& colour,
                                std::string& labels) {
    std::string rows;
    for (const WeaponRow& w : g.weapons) {
        // Doubling avoids rounding the half: of 5 runs, 3 buyers pass (6 >= 5) and 2 don't (4 <
        // 5). The test for zero buyers is needed on its own, since with no runs 0 < 0 would let
        // the weapon through without a median.
        if (w.boughtRuns == 0 || 2 * w.boughtRuns < w.runs) continue;
        // A purchase after level 2 happens between the points for levels 2 and 3, so its mark goes
        // to 2.5.
        const double x = w.boughtAfter.median + 0.5;
        const double y = medianCoinsAt(g, x);
        rows += fmt::format("{} {}\n", num(x, 2), num(y, 1));
        // `colour` has to arrive already quoted for gnuplot, as it goes into the command
        // unchanged. The offset lifts the name above its triangle, and front keeps it from being
        // covered by the curves.
        labels +=
            fmt::format("set label {} at {},{} center offset 0,1.2 font ',9' tc rgb {} front\n",
                        gpString(w.item), num(x, 2), num(y, 1), colour);
    }
    return rows;
}

// Builds the three plots that have the level on the x axis from one datablock per group, adding a
// group's elements to all three in the same pass. Returns nothing when no group has a level to
// show.
std::vector<Plot> levelPlots(const Plan& plan, const std::vector<GroupStats>& stats,
                             Script& script) {
    Plot coins{
        "coins.svg",
        "Coins at the end of each level",
        "Coins at the end of each level: the median, and the band where 80% of the runs "
        "lie (10th to 90th percentile).",
        {},
        std::string(kCommonSetup) + levelXAxis(plan) + "set ylabel 'coins'\nset yrange [0:*]\n"};
    Plot time{"time.svg",
              "Game time spent on each level",
              "Game time on each level, all attempts: the median, and the 10th to 90th "
              "percentile band.",
              {},
              std::string(kCommonSetup) + levelXAxis(plan) +
                  "set ylabel 'seconds of game time'\nset yrange [0:*]\n"};
    // The left range runs a little past 0 and 100 so that points at either end keep clear of the
    // frame; the ticks still stop at 0 and 100. The dashed run counts need the right axis because
    // they are not percentages.
    Plot losses{"gameovers.svg",
                "Game overs on each level",
                "The share of the runs reaching a level that lost it at least once (solid), and "
                "how many runs reached it (dashed, right axis).",
                {},
                std::string(kCommonSetup) + levelXAxis(plan) +
                    "set ylabel '% of the runs reaching the level'\nset yrange [-3:103]\n"
                    "set ytics 0,20,100\n"
                    "set y2label 'runs reaching the level'\nset y2range [0:*]\nset y2tics\n"};
    std::string purchaseMarks;  // set label lines, one per weapon marked on the coin curve
    for (const GroupStats& g : stats) {
        if (g.levels.empty()) continue;
        std::string rows;
        // The column numbers used below depend on this order: 1 level, 2 runs, 3 cleared, 4 to 6
        // coins (p10, median, p90), 7 to 9 seconds likewise, 10 game-over rate in percent. A new
        // column belongs at the end, or the numbers passed to band() and line() must move with it.
        for (const LevelRow& l : g.levels)
            rows += fmt::format("{} {} {} {} {} {} {} {} {} {}\n", l.level, l.runs, l.cleared,
                                num(l.coins.p10, 1), num(l.coins.median, 1), num(l.coins.p90, 1),
                                num(l.seconds.p10, 2), num(l.seconds.median, 2),
                                num(l.seconds.p90, 2), num(l.gameOverRate * 100, 2));
        const std::string block = fmt::format("levels_{}", g.group.index);
        script.data(block, rows);
        const std::string colour = gpString(colourOf(static_cast<std::size_t>(g.group.index)));
        const std::string title = gpString(plotName(g, stats.size()));
        // Fills the area between two columns, here p10 and p90. It has no title of its own because
        // one grey legend entry explains the bands of all groups.
        auto band = [&](int lo, int hi) {
            return fmt::format(
                "${} using 1:{}:{} with filledcurves fc rgb {} fs transparent solid 0.2 "
                "noborder notitle",
                block, lo, hi, colour);
        };
        auto line = [&](int col, const std::string& extra, const std::string& t) {
            return fmt::format("${} using 1:{} {} with linespoints lw 2.5 pt 7 ps 0.8 lc rgb {} {}",
                               block, col, extra, colour, t);
        };
        // The band goes in before the line because gnuplot draws elements in order, and the median
        // should lie on top.
        coins.elements.push_back(band(4, 6));
        coins.elements.push_back(line(5, "", "title " + title));
        time.elements.push_back(band(7, 9));
        time.elements.push_back(line(8, "", "title " + title));
        losses.elements.push_back(line(10, "", "title " + title));
        losses.elements.push_back(fmt::format(
            "${} using 1:2 axes x1y2 with lines lw 1.5 dt 2 lc rgb {} notitle", block, colour));
        // purchaseMarks collects the labels of all groups, while the returned rows belong to this
        // group alone and get a datablock of their own. An empty block is not written, nor
        // plotted.
        if (const std::string marks = purchasesOnTheCurve(g, colour, purchaseMarks);
            !marks.empty()) {
            const std::string at = fmt::format("bought_on_curve_{}", g.group.index);
            script.data(at, marks);
            coins.elements.push_back(
                fmt::format("${} using 1:2 with points pt 9 ps 1.8 lc rgb {} notitle", at, colour));
        }
    }
    // The three plots gain their elements together, so an empty coin plot means that the others
    // are empty too. This has to be tested before the legend entries go in, as those would make
    // the list look filled.
    if (coins.elements.empty()) return {};
    coins.elements.push_back(kBandEntry);
    time.elements.push_back(kBandEntry);
    if (!purchaseMarks.empty()) {
        coins.setup += purchaseMarks;
        coins.elements.push_back(
            "keyentry with points pt 9 ps 1.8 lc rgb 'black' title 'a weapon bought (the median "
            "run)'");
        coins.caption +=
            " A triangle marks where a weapon that half the runs or more bought was bought, "
            "at the median run's level, with its name.";
    }
    losses.elements.push_back(dashedEntry("runs reaching the level (right axis)"));
    // Appended last so that this height replaces the one from kCommonSetup. The 2 covers the
    // fullest legend, that of the coins: one entry per group, the band and the weapon mark.
    for (Plot* p : {&coins, &time, &losses})
        p->setup += terminalFor(stats.size() + 2);
    return {coins, time, losses};
}

std::optional<Plot> weaponPlot(const Plan& plan, const std::vector<GroupStats>& stats,
                               Script& script) {
    // One row per weapon that any group bought, shop by shop, cheapest first.
    struct Key {
        std::string shop, item;
        int price;
        // Sets the order of the rows from top to bottom. The price is part of the key, so a weapon
        // that costs 50 in one group and 80 in another gets a row for each price.
        bool operator<(const Key& o) const {
            return std::tie(shop, price, item) < std::tie(o.shop, o.price, o.item);
        }
    };
    std::map<Key, int> rows;
    for (const GroupStats& g : stats)
        for (const WeaponRow& w : g.weapons)
            rows.emplace(Key{w.shop, w.item, w.price}, 0);
    if (rows.empty()) return std::nullopt;
    int y = 0;
    std::string tics;
    // The map is sorted by now, so numbering in this order gives the rows their places, and each
    // tick label is tied to its row's number. Afterwards y is the number of rows, which the height
    // and the y range below use.
    for (auto& [key, row] : rows) {
        row = y;
        tics += fmt::format("{}{} {}", y ? ", " : "",
                            gpString(fmt::format("{}: {} ({})", key.shop, key.item, key.price)), y);
        ++y;
    }
    const std::size_t groups = stats.size();
    // The height grows by 32 pixels per weapon but not below 320: 10 weapons and 2 groups give 180
    // + 320 + 22 = 522. The y range is written from high to low, for 3 rows [2.6:-0.6], which puts
    // row 0 at the top.
    Plot p{"weapons.svg",
           "When each weapon was affordable, and when it was bought",
           "Each weapon on sale that a run bought: after which level the balance first covered "
           "its price (circle) and after which level it was bought (triangle); the median, with "
           "the 10th to 90th percentile as a bar.",
           {},
           std::string(kCommonSetup) +
               fmt::format(
                   "set terminal svg size 720,{} dynamic background rgb 'white' font "
                   "'Sans,12'\nset termoption noenhanced\n",
                   std::max(320, 180 + 32 * y + 22 * ((static_cast<int>(groups) + 2 + 3) / 4))) +
               fmt::format("set xlabel 'after level'\nset xrange [-0.5:{}.5]\n{}", plan.levels,
                           plan.levels <= 20 ? "set xtics 1\n" : "") +
               fmt::format("set ytics ({})\nset yrange [{}:-0.6]\nset key maxcols 3 samplen 2\n",
                           tics, y - 0.4)};
    for (const GroupStats& g : stats) {
        // Spreads the groups around the middle of a row so that their bars don't cover each other.
        // Three groups with indices 0, 1 and 2 get -0.2, 0 and 0.2, which stays within the row's
        // own unit of height.
        const double offset = groups > 1
                                  ? (static_cast<double>(g.group.index) - (groups - 1) / 2.0) *
                                        0.6 / static_cast<double>(groups)
                                  : 0.0;
        std::string afford, bought;
        for (const WeaponRow& w : g.weapons) {
            // The key was entered by the loop above, which visits the same weapons, so this finds
            // a row and does not add one.
            const int row = rows[Key{w.shop, w.item, w.price}];
            // Without a run that could afford it there is no median to draw. The -0.12 here and
            // the +0.12 for purchases keep the two markers apart; as the axis is reversed, the
            // circle sits above the triangle.
            if (w.affordableRuns)
                afford += fmt::format("{} {} {} {}\n", num(w.affordableAfter.median, 2),
                                      num(row + offset - 0.12, 3), num(w.affordableAfter.p10, 2),
                                      num(w.affordableAfter.p90, 2));
            if (w.boughtRuns)
                bought += fmt::format("{} {} {} {}\n", num(w.boughtAfter.median, 2),
                                      num(row + offset + 0.12, 3), num(w.boughtAfter.p10, 2),
                                      num(w.boughtAfter.p90, 2));
        }
        const std::string colour = gpString(colourOf(static_cast<std::size_t>(g.group.index)));
        // One group: its markers say what they are. Several: the legend gives each group's
        // colour once and each marker's meaning once, below.
        const auto title = [&](const char* what) {
            return groups > 1 ? std::string("notitle") : "title " + gpString(what);
        };
        if (!afford.empty()) {
            const std::string block = fmt::format("afford_{}", g.group.index);
            script.data(block, afford);
            // For xerrorbars the four columns are x, y, low and high, which is why the rows hold
            // the median, the row's height, p10 and p90.
            p.elements.push_back(
                fmt::format("${} using 1:2:3:4 with xerrorbars pt 6 ps 1.3 lw 1.5 lc rgb {} {}",
                            block, colour, title("affordable")));
        }
        if (!bought.empty()) {
            const std::string block = fmt::format("bought_{}", g.group.index);
            script.data(block, bought);
            p.elements.push_back(
                fmt::format("${} using 1:2:3:4 with xerrorbars pt 9 ps 1.3 lw 1.5 lc rgb {} {}",
                            block, colour, title("bought")));
        }
        // A legend entry without data, so a group shows its colour even where it has no marker in
        // this plot.
        if (groups > 1)
            p.elements.push_back(fmt::format("keyentry with points pt 5 ps 1.3 lc rgb {} title {}",
                                             colour, gpString(plotName(g, groups))));
    }
    if (groups > 1) {
        p.elements.push_back("keyentry with points pt 6 ps 1.3 lc rgb 'black' title 'affordable'");
        p.elements.push_back("keyentry with points pt 9 ps 1.3 lc rgb 'black' title 'bought'");
    }
    return p;
}

// With the driver as an axis: the videos each group watched on its way to each level.
std::optional<Plot> videoPlot(const Plan& plan, const std::vector<GroupStats>& stats,
                              Script& script) {
    if (!hasDriverAxes(plan)) return std::nullopt;
    Plot p{"videos.svg",
           "Rewarded videos watched on the way to each level",
           "Rewarded videos the driver watched in the shops before each level, per run reaching "
           "it (solid), and the median coins they paid a run (dashed, right axis).",
           {},
           std::string(kCommonSetup) + levelXAxis(plan) +
               "set ylabel 'videos per run'\nset yrange [0:*]\n"
               "set y2label 'coins from videos (median)'\nset y2range [0:*]\nset y2tics\n"};
    for (const GroupStats& g : stats) {
        if (g.videos.empty()) continue;
        std::string rows;
        // One row per level: the level, the videos per run reaching it, and the median coins they
        // paid. With 6 videos over 4 runs the second column is 1.500; with no runs it is 0, which
        // avoids the division.
        for (const VideoRow& v : g.videos)
            rows += fmt::format("{} {} {}\n", v.level,
                                num(v.runs ? static_cast<double>(v.videos) / v.runs : 0, 3),
                                num(v.coins.median, 1));
        const std::string block = fmt::format("videos_{}", g.group.index);
        script.data(block, rows);
        const std::string colour = gpString(colourOf(static_cast<std::size_t>(g.group.index)));
        p.elements.push_back(
            fmt::format("${} using 1:2 with linespoints lw 2.5 pt 7 ps 0.8 lc rgb {} title {}",
                        block, colour, gpString(plotName(g, stats.size()))));
        p.elements.push_back(fmt::format(
            "${} using 1:3 axes x1y2 with lines lw 1.5 dt 2 lc rgb {} notitle", block, colour));
    }
    // Tested before the shared legend entry is added, since a plot with that entry alone would
    // have no data.
    if (p.elements.empty()) return std::nullopt;
    p.elements.push_back(dashedEntry("coins from videos (right axis)"));
    p.setup += terminalFor(stats.size() + 1);
    return p;
}

// Runs gnuplot on `script` in a private folder made inside `dir` (nothing planted there can
// catch what it writes), then moves each plot into `dir`; a warning when it cannot draw.
std::optional<std::string> draw(const std::string& dir, const std::string& script,
                                const std::vector<Plot>& plots) {
    // mkdtemp replaces the six X characters in this very string, so `work` holds the real folder
    // name only after the call.
    std::string work = (fs::path(dir) / ".draw-XXXXXX").string();
    if (!::mkdtemp(work.data()))
        return fmt::format("the plots could not be drawn: cannot make a folder in {}", dir);
    // Removes the working folder on each way out from here, with whatever was not moved. It uses
    // the error_code form because a destructor must not throw; a folder that can't be removed does
    // not change the result.
    struct Cleanup {
        std::string dir;
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    } cleanup{work};
    if (auto why = writeOutput(fs::path(work) / "report.gp", script))
        return "the plots could not be drawn: " + *why;
    // The script names its outputs without a folder, so they land where gnuplot runs, in `work`,
    // and reach `dir` only through the moves below.
    const CommandResult r = runCommand({"gnuplot", "report.gp"}, true, work);
    if (r.startError)
        return "the plots could not be drawn: gnuplot is not installed (Debian: apt-get "
               "install gnuplot-nox)";
    if (r.exitCode != 0)
        return fmt::format("the plots could not be drawn: gnuplot stopped with {}",
                           r.output.empty() ? "no message" : r.output);
    // Reached only after gnuplot has ended well, so a failed drawing leaves the plots of an
    // earlier report in place. A move that fails stops the loop, with the plots before it already
    // moved.
    for (const Plot& p : plots)
        if (auto why = moveOutput(fs::path(work) / p.file, fs::path(dir) / p.file))
            return "the plots could not be drawn: " + *why;
    return std::nullopt;
}

// With no runs behind the figures the cells stay empty, so that nobody reads a 0 as a measurement.
// There are still three of them, to keep the columns after them in line.
std::string spreadCells(const Spread& s, int n, int digits) {
    if (n == 0) return "<td></td><td></td><td></td>";
    return fmt::format("<td>{}</td><td>{}</td><td>{}</td>", num(s.p10, digits),
                       num(s.median, digits), num(s.p90, digits));
}

const char* const kStyle = R"(<style>
body { font-family: sans-serif; margin: 24px; color: #222; max-width: 1500px; }
h1 { font-size: 22px; margin-bottom: 4px; }
h2 { font-size: 17px; margin-top: 28px; }
.what { color: #555; margin: 2px 0; }
.plots { display: grid; grid-template-columns: repeat(auto-fit, minmax(560px, 1fr)); gap: 16px; }
figure { margin: 0; border: 1px solid #ddd; padding: 8px; background: #fff; }
figure img { width: 100%; height: auto; display: block; }
figcaption { font-size: 13px; color: #555; margin-top: 4px; }
table { border-collapse: collapse; font-size: 13px; margin-bottom: 12px; }
th, td { border: 1px solid #ccc; padding: 3px 8px; text-align: right; }
th { background: #f3f3f3; }
td.text, th.text { text-align: left; }
.warning { background: #fff3cd; border: 1px solid #e0c36c; padding: 8px; }
.failed { color: #b00020; }
</style>
)";

// Builds the whole page in memory and writes nothing itself. Labels, item names, reasons and other
// texts from outside go through htmlEscape; the plots' file names are constants set above. The
// plan, stats and records that `in` points to must be there, though a sweep with failures is the
// one case that reads the records.
std::string html(const ReportInput& in, const std::vector<Plot>& plots,
                 const std::optional<std::string>& warning) {
    const Plan& plan = *in.plan;
    std::ostringstream h;
    std::size_t runs = 0, failed = 0;
    for (const GroupStats& g : *in.stats) {
        runs += static_cast<std::size_t>(g.runs);
        failed += static_cast<std::size_t>(g.failed);
    }
    h << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      << "<title>Pounce sweep: seeds " << plan.firstSeed << ".." << plan.lastSeed << "</title>\n"
      << kStyle << "</head>\n<body>\n";
    h << "<h1>Pounce sweep: " << runs << " runs of --levels " << plan.levels << "</h1>\n";
    h << "<p class=\"what\">Seeds " << plan.firstSeed << " to " << plan.lastSeed << ", "
      << in.stats->size() << (in.stats->size() == 1 ? " group" : " groups") << ", content "
      << htmlEscape(plan.contentDir) << (plan.frameTime ? ", frame time " : "")
      << (plan.frameTime ? num(*plan.frameTime, 6) + " s" : "") << ". "
      << (failed ? fmt::format("<span class=\"failed\">{} failed</span>.", failed)
                 : std::string("No run failed."))
      << (in.timing.empty() ? "" : " " + htmlEscape(in.timing)) << "</p>\n";

    // The extra column explains the letters of the legends, which exist only with several groups.
    // Then plotName gives plain capitals, so its result needs no escaping in the rows below.
    const bool named = in.stats->size() > 1;
    h << "<table>\n<tr>" << (named ? "<th class=\"text\">in the plots</th>" : "")
      << "<th class=\"text\">group</th><th>runs</th><th>played</th>"
      << "<th>cleared every level</th><th>failed</th><th>wall s per run (median)</th></tr>\n";
    for (const GroupStats& g : *in.stats)
        h << "<tr>"
          << (named ? "<td class=\"text\">" + plotName(g, in.stats->size()) + "</td>" : "")
          << "<td class=\"text\">" << htmlEscape(g.group.label) << "</td><td>" << g.runs
          << "</td><td>" << g.played << "</td><td>" << g.finished << "</td><td>" << g.failed
          << "</td><td>" << num(g.wallSeconds.median, 2) << "</td></tr>\n";
    h << "</table>\n";

    if (warning) h << "<p class=\"warning\">" << htmlEscape(*warning) << "</p>\n";
    // With a warning no figure is shown at all, because some image files could be absent or left
    // from an earlier report.
    if (!plots.empty() && !warning) {
        h << "<div class=\"plots\">\n";
        for (const Plot& p : plots)
            h << "<figure><img src=\"plots/" << p.file << "\" alt=\"" << htmlEscape(p.title)
              << "\"><figcaption>" << htmlEscape(p.caption) << "</figcaption></figure>\n";
        h << "</div>\n";
    }

    h << "<h2>Levels</h2>\n<table>\n<tr><th class=\"text\">group</th><th>level</th>"
      << "<th>runs reaching it</th><th>cleared</th><th>coins p10</th><th>coins median</th>"
      << "<th>coins p90</th><th>game s p10</th><th>game s median</th><th>game s p90</th>"
      << "<th>game overs</th><th>game-over rate</th></tr>\n";
    for (const GroupStats& g : *in.stats)
        for (const LevelRow& l : g.levels)
            h << "<tr><td class=\"text\">" << htmlEscape(g.group.label) << "</td><td>" << l.level
              << "</td><td>" << l.runs << "</td><td>" << l.cleared << "</td>"
              << spreadCells(l.coins, l.runs, 1) << spreadCells(l.seconds, l.runs, 2) << "<td>"
              << l.gameOvers << "</td><td>" << num(l.gameOverRate * 100, 1) << "%</td></tr>\n";
    h << "</table>\n";

    h << "<h2>Weapons</h2>\n<p class=\"what\">Levels are counted as cleared before: "
         "&ldquo;affordable after 3&rdquo; means the balance covered the price by the end of "
         "level 3.</p>\n<table>\n<tr><th class=\"text\">group</th><th class=\"text\">shop</th>"
      << "<th class=\"text\">weapon</th><th>price</th><th>runs affording it</th>"
      << "<th>affordable after p10</th><th>median</th><th>p90</th><th>runs buying it</th>"
      << "<th>bought after p10</th><th>median</th><th>p90</th></tr>\n";
    for (const GroupStats& g : *in.stats)
        for (const WeaponRow& w : g.weapons)
            h << "<tr><td class=\"text\">" << htmlEscape(g.group.label)
              << "</td><td class=\"text\">" << htmlEscape(w.shop) << "</td><td class=\"text\">"
              << htmlEscape(w.item) << "</td><td>" << w.price << "</td><td>" << w.affordableRuns
              << " of " << w.runs << "</td>" << spreadCells(w.affordableAfter, w.affordableRuns, 1)
              << "<td>" << w.boughtRuns << " of " << w.runs << "</td>"
              << spreadCells(w.boughtAfter, w.boughtRuns, 1) << "</tr>\n";
    h << "</table>\n";

    // The same condition as in videoPlot, so the section appears for sweeps with a driver axis and
    // not for the rest.
    if (hasDriverAxes(plan)) {
        h << "<h2>Rewarded videos</h2>\n<p class=\"what\">Watched by the driver in the shops "
             "on its way to the level (after the level before it).</p>\n<table>\n<tr>"
          << "<th class=\"text\">group</th><th>level</th><th>runs reaching it</th>"
          << "<th>runs watching</th><th>videos</th><th>videos per run</th>"
          << "<th>coins from videos p10</th><th>median</th><th>p90</th></tr>\n";
        for (const GroupStats& g : *in.stats)
            for (const VideoRow& v : g.videos)
                h << "<tr><td class=\"text\">" << htmlEscape(g.group.label) << "</td><td>"
                  << v.level << "</td><td>" << v.runs << "</td><td>" << v.runsWatching
                  << "</td><td>" << v.videos << "</td><td>"
                  << num(v.runs ? static_cast<double>(v.videos) / v.runs : 0, 2) << "</td>"
                  << spreadCells(v.coins, v.runs, 1) << "</tr>\n";
        h << "</table>\n";
    }

    if (failed) {
        h << "<h2 class=\"failed\">Failed runs</h2>\n<table>\n<tr><th class=\"text\">group</th>"
          << "<th>seed</th><th class=\"text\">why</th></tr>\n";
        // Counts failed runs, not records, and stops at the 101st. The total comes from the group
        // statistics, so 130 failures list 100 here and the line after the table speaks of 30
        // more.
        std::size_t listed = 0;
        for (const RunRecord& r : *in.records) {
            if (!r.failed) continue;
            if (++listed > kFailuresListed) break;
            h << "<tr><td class=\"text\">" << htmlEscape(r.groupLabel) << "</td><td>" << r.seed
              << "</td><td class=\"text\">" << htmlEscape(r.reason) << "</td></tr>\n";
        }
        h << "</table>\n";
        if (failed > kFailuresListed)
            h << "<p class=\"what\">" << failed - kFailuresListed
              << " more in runs.jsonl (\"failed\": true).</p>\n";
    }
    h << "<p class=\"what\">Data: summary.csv, runs.jsonl; plots: plots/report.gp.</p>\n"
      << "</body>\n</html>\n";
    return h.str();
}

}  // namespace

// Goes through the text once, so the & of an inserted entity is not escaped again: a<b becomes
// a&lt;b. Bytes of UTF-8 letters pass unchanged. A single quote is left as it is, so attributes
// that hold the result must use double quotes.
std::string htmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Returns nothing when all went well. Otherwise the text is either the reason report.html could
// not be written or a warning about the plots, in which case the page was written and shows the
// same warning.
std::optional<std::string> writeReport(const std::string& dir, const ReportInput& in) {
    const fs::path plotsDir = fs::path(dir) / "plots";
    // A refusal is kept for later and not returned at once, because the page with its tables can
    // still be written without the plots folder.
    const auto folderRefused = outputFolder(plotsDir);
    Script script;
    script.raw() << kPreamble;
    std::vector<Plot> plots = levelPlots(*in.plan, *in.stats, script);
    if (auto w = weaponPlot(*in.plan, *in.stats, script)) plots.push_back(*w);
    if (auto v = videoPlot(*in.plan, *in.stats, script)) plots.push_back(*v);
    // A second pass, after the functions above have put all their datablocks into the script. The
    // order of `plots` is also the order of the figures on the page.
    for (const Plot& p : plots)
        script.plot(p);
    std::optional<std::string> warning;
    if (folderRefused)
        warning = "the plots could not be drawn: " + *folderRefused;
    else if (auto why = writeOutput(plotsDir / "report.gp", script.str()))
        warning = "the plots could not be drawn: " + *why;
    if (plots.empty())
        warning = "no run played a level: nothing to plot";
    else if (!warning)
        warning = draw(plotsDir.string(), script.str(), plots);
    // A failure here takes precedence over the warning, as without the page the warning has
    // nowhere to be shown.
    if (auto why = writeOutput(fs::path(dir) / "report.html", html(in, plots, warning))) return why;
    return warning;
}

}  // namespace pounce::app::sweep
