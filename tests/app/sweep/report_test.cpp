// The sweep's report as a person sees it: opened in headless Chromium, its screenshot shows the
// plots (their lines and bands in the first group's colour), and a report whose plots are gone
// does not pass for one that has them.
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

namespace fs = std::filesystem;

int run(const std::string& cmd) {
    const int status = std::system((cmd + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string chromium() {
    for (const char* name : {"chromium", "chromium-browser"})
        if (run(std::string("command -v ") + name) == 0) return name;
    return "";
}

// Pixels of the screenshot in the first group's colour (#1f77b4: lines, points, markers), in
// each quarter of the plots' part of the page (two plots a row at this width, two rows, below
// the title and the group table), and in its band colour (the same at a fifth over white).
struct Counted {
    long quarter[4] = {0, 0, 0, 0};
    long band = 0;
    long least() const { return *std::min_element(std::begin(quarter), std::end(quarter)); }
};
constexpr int kWidth = 1280, kHeight = 1400;
constexpr int kPlotsTop = 120, kPlotsMiddle = 535, kPlotsBottom = 960;

Counted plotPixels(const std::string& png) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 3);
    EXPECT_NE(px, nullptr) << png << ": " << stbi_failure_reason();
    Counted c;
    if (!px) return c;
    auto near = [](const unsigned char* p, int r, int g, int b, int by) {
        return std::abs(p[0] - r) <= by && std::abs(p[1] - g) <= by && std::abs(p[2] - b) <= by;
    };
    for (int y = kPlotsTop; y < std::min(h, kPlotsBottom); ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = px + (static_cast<std::size_t>(y) * w + x) * 3;
            const int q = (y >= kPlotsMiddle ? 2 : 0) + (x >= w / 2 ? 1 : 0);
            c.quarter[q] += near(p, 0x1f, 0x77, 0xb4, 24);
            c.band += near(p, 210, 228, 240, 6);  // not the grey of borders (221, 221, 221)
        }
    stbi_image_free(px);
    return c;
}

TEST(SweepReport, OpensInHeadlessChromiumAndShowsItsPlots) {
    const std::string browser = chromium();
    if (browser.empty()) GTEST_SKIP() << "chromium is not installed (Debian: chromium)";
    const fs::path dir = fs::path(::testing::TempDir()) / "sweep_report";
    fs::remove_all(dir);
    const std::string sweep = std::string(POUNCE_BINARY) + " sweep --content " +
                              POUNCE_CONTENT_DIR + " --seeds 1..5 --levels 3 --jobs 4 --quiet " +
                              "--out " + dir.string();
    ASSERT_EQ(run(sweep), 0) << sweep;
    ASSERT_TRUE(fs::exists(dir / "plots" / "coins.svg")) << "gnuplot drew nothing";

    auto screenshot = [&](const std::string& name) {
        const fs::path png = dir / name;
        const std::string cmd = "timeout 120 " + browser +
                                " --headless --no-sandbox --disable-gpu --hide-scrollbars "
                                "--user-data-dir=" +
                                (dir / "profile").string() +
                                " --window-size=" + std::to_string(kWidth) + "," +
                                std::to_string(kHeight) + " --screenshot=" + png.string() +
                                " file://" + (dir / "report.html").string();
        EXPECT_EQ(run(cmd), 0) << cmd;
        return plotPixels(png.string());
    };
    const Counted shown = screenshot("report.png");
    // Each of the four plots draws its lines and markers; the percentile bands show too.
    EXPECT_GT(shown.least(), 100) << shown.quarter[0] << " " << shown.quarter[1] << " "
                                  << shown.quarter[2] << " " << shown.quarter[3];
    EXPECT_GT(shown.band, 100);

    fs::rename(dir / "plots", dir / "plots.gone");
    const Counted gone = screenshot("gone.png");
    EXPECT_LT(gone.least(), 10);
    EXPECT_LT(gone.band, shown.band / 10);
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Every plot of a grid's report, opened in headless Chromium: no legend text covers a point of
// the plot's data (a marker, or a vertex of a line or a band) as the browser lays them out.
TEST(SweepReport, NoLegendCoversADataPointInAGrid) {
    const std::string browser = chromium();
    if (browser.empty()) GTEST_SKIP() << "chromium is not installed (Debian: chromium)";
    const fs::path dir = fs::path(::testing::TempDir()) / "sweep_report_grid";
    fs::remove_all(dir);
    const std::string sweep = std::string(POUNCE_BINARY) + " sweep --content " +
                              POUNCE_CONTENT_DIR + " --seeds 1..3 --levels 4 --jobs 4 --quiet " +
                              "--set 'weaponPannel.NeedScore[4]=120,600' --set " +
                              "'weaponPannel.NeedScore[2]=150,300' --out " + dir.string();
    ASSERT_EQ(run(sweep), 0) << sweep;
    // The legends name the groups A to D; the table beside them gives their values.
    const std::string report = readFile(dir / "report.html");
    EXPECT_NE(report.find("<td class=\"text\">D</td><td class=\"text\">"
                          "weaponPannel.NeedScore[4]=600; weaponPannel.NeedScore[2]=300</td>"),
              std::string::npos);

    std::string page = "<!DOCTYPE html><html><body>\n";
    int plots = 0;
    for (const char* name : {"coins.svg", "time.svg", "gameovers.svg", "weapons.svg"}) {
        const std::string svg = readFile(dir / "plots" / name);
        const auto at = svg.find("<svg");
        ASSERT_NE(at, std::string::npos) << name;
        page += std::string("<div data-plot=\"") + name + "\">" + svg.substr(at) + "</div>\n";
        ++plots;
    }
    page += R"(<pre id="result"></pre><script>
const told = [];
let legends = 0, points = 0;
for (const plot of document.querySelectorAll('div[data-plot]')) {
  const groups = plot.querySelectorAll('g[id^="gnuplot_plot_"]');
  const texts = [], marks = [];
  for (const g of groups) {
    for (const t of g.querySelectorAll('text')) texts.push([t.textContent, t.getBoundingClientRect()]);
    for (const u of g.querySelectorAll('use')) marks.push(u.getBoundingClientRect());
    for (const p of g.querySelectorAll('path')) {
      const m = p.getScreenCTM();
      for (const xy of p.getAttribute('d').match(/-?[0-9.]+,-?[0-9.]+/g) || []) {
        const [x, y] = xy.split(',').map(Number);
        const q = new DOMPoint(x, y).matrixTransform(m);
        marks.push({left: q.x, right: q.x, top: q.y, bottom: q.y});
      }
    }
  }
  legends += texts.length;
  points += marks.length;
  for (const [text, b] of texts)
    for (const m of marks)
      if (m.left <= b.right && m.right >= b.left && m.top <= b.bottom && m.bottom >= b.top) {
        told.push(plot.dataset.plot + ': "' + text + '" covers a point at ' +
                  Math.round(m.left) + ',' + Math.round(m.top));
        break;
      }
}
document.getElementById('result').textContent =
    'legends ' + legends + ' points ' + points + '\n' + told.join('\n');
</script></body></html>
)";
    const fs::path html = dir / "legends.html";
    std::ofstream(html) << page;
    const std::string dump = (dir / "legends.dom").string();
    const std::string cmd =
        "timeout 120 " + browser +
        " --headless --no-sandbox --disable-gpu --user-data-dir=" + (dir / "profile").string() +
        " --window-size=1280,4000 --dump-dom " + "file://" + html.string() + " > " + dump +
        " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const std::string dom = readFile(dump);
    const auto from = dom.find("<pre id=\"result\">");
    ASSERT_NE(from, std::string::npos) << dom.substr(0, 500);
    const std::string result = dom.substr(from + 17, dom.find("</pre>", from) - from - 17);
    int legends = 0, points = 0;
    ASSERT_EQ(std::sscanf(result.c_str(), "legends %d points %d", &legends, &points), 2) << result;
    EXPECT_GE(legends, 4 * plots) << result;  // every plot has a legend: four groups at least
    EXPECT_GT(points, 100) << result;
    EXPECT_EQ(result.find('\n'), result.size() - 1) << result;
}

}  // namespace
