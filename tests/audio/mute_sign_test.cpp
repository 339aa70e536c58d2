// The window's sign that its sound is off: shown where the HUD layout puts it while the window
// is muted, gone once M brings the sound back. Checked by the screenshots' pixels and the
// layout written beside them.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <stb_image.h>
#include <nlohmann/json.hpp>

#include "command_run.h"

namespace fs = std::filesystem;

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    nlohmann::json layout;
};

Picture load(const fs::path& png) {
    Picture p;
    int n = 0;
    unsigned char* data = stbi_load(png.c_str(), &p.width, &p.height, &n, 3);
    if (!data) {
        ADD_FAILURE() << "no picture at " << png;
        return p;
    }
    p.rgb.assign(data, data + std::size_t(p.width) * p.height * 3);
    stbi_image_free(data);
    fs::path side = png;
    side.replace_extension(".layout.json");
    std::ifstream in(side);
    p.layout = nlohmann::json::parse(in, nullptr, false);
    return p;
}

TEST(WindowSign, AMutedWindowShowsItsSignAndMTakesItAway) {
    const char* root = std::getenv("TEST_TMPDIR");
    const fs::path dir = fs::path(root ? root : fs::temp_directory_path().string()) /
                         ("sign-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // No sound device is needed: the sign follows the mute all the same.
    const auto run = pounce::testing::shell(
        "cd " + dir.string() +
        " && ALSOFT_DRIVERS=none-such ALSOFT_CONF=/dev/null xvfb-run -a -n " +
        std::to_string(6200 + getpid() % 3000) + " -s '-screen 0 1280x720x24' " + POUNCE_BINARY +
        " window --prefs :memory: --mute --script " + POUNCE_SOUND_SCRIPTS + "/mute_sign.pounce");
    ASSERT_EQ(run.code, 0) << run.out;
    const Picture on = load(dir / "mute_sign_on.png"), off = load(dir / "mute_sign_off.png");
    ASSERT_TRUE(on.layout.is_object() && off.layout.is_object());
    ASSERT_EQ(on.layout["signs"].size(), 1u) << on.layout["signs"];
    EXPECT_EQ(on.layout["signs"][0]["name"], "sign:muted");
    EXPECT_TRUE(off.layout["signs"].empty()) << off.layout["signs"];

    // Where the HUD layout puts it, top centre: its words and speaker go with it, and nothing
    // else around it changes.
    const auto rect = on.layout["signs"][0]["rect"];
    const float scale = float(on.width) / on.layout["size"][0].get<float>();
    const int x0 = int(rect[0].get<float>() * scale), y0 = int(rect[1].get<float>() * scale);
    const int w = int(rect[2].get<float>() * scale), h = int(rect[3].get<float>() * scale);
    ASSERT_TRUE(w > 20 && h > 10 && x0 >= 0 && y0 >= 0 && x0 + w <= on.width &&
                y0 + h <= on.height / 4);
    EXPECT_NEAR(x0 + w / 2, on.width / 2, 2);
    ASSERT_EQ(on.width, off.width);
    int inside = 0, outside = 0;
    for (int y = 0; y < y0 + 2 * h; ++y)
        for (int x = 0; x < on.width; ++x) {
            const std::size_t i = (std::size_t(y) * on.width + x) * 3;
            int d = 0;
            for (int c = 0; c < 3; ++c)
                d = std::max(d, std::abs(int(on.rgb[i + c]) - int(off.rgb[i + c])));
            if (d <= 24) continue;
            (x >= x0 && x < x0 + w && y >= y0 && y < y0 + h ? inside : outside) += 1;
        }
    EXPECT_GT(inside, w * h / 10) << inside << " of " << w * h << " pixels";
    EXPECT_LT(outside, w * h / 100) << outside << " pixels changed around the sign";
}

}  // namespace
