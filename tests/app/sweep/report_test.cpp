// The sweep's report as a person sees it: opened in headless Chromium, its screenshot shows the
// plots (their lines and bands in the first group's colour), and a report whose plots are gone
// does not pass for one that has them.
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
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

}  // namespace
