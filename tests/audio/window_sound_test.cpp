// What the window plays, heard through OpenAL Soft's wave-file backend: `pounce window` runs a
// script under a virtual display in real time while the backend writes what the listener hears
// to a WAV file, which is then measured. Sounds are found as bursts of energy between silences,
// and the window's sound log says on the device's own clock when each one was started and
// stopped: a loaded machine may stretch the frames and the gaps between sounds, but a sound must
// still land in the recording where the device says it started, so every check of time is
// against that clock and the script's frames, never against the wall clock.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "command_run.h"
#include "sounds/measures.h"
#include "sounds/wav.h"

namespace fs = std::filesystem;

namespace {

// One line of the window's sound log.
struct Logged {
    double clock = 0;  // seconds of sound the device had played
    long frame = 0;
    std::string event, sound;
};

struct Heard {
    int code = -1;
    std::string out;
    int rate = 0;
    std::vector<float> left, right, mono;
    std::vector<Logged> log;

    std::vector<Logged> events(const std::string& event, const std::string& sound = "") const {
        std::vector<Logged> found;
        for (const Logged& l : log)
            if (l.event == event && (sound.empty() || l.sound == sound)) found.push_back(l);
        return found;
    }
};

std::vector<Logged> readLog(const fs::path& file) {
    std::vector<Logged> log;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const auto j = nlohmann::json::parse(line);
        log.push_back({j.at("clock").get<double>(), j.at("frame").get<long>(),
                       j.at("event").get<std::string>(), j.value("sound", std::string())});
    }
    return log;
}

fs::path scratch() {
    const char* root = std::getenv("TEST_TMPDIR");
    const fs::path dir = fs::path(root ? root : fs::temp_directory_path().string()) /
                         ("sound-" + std::to_string(getpid()));
    fs::create_directories(dir);
    return dir;
}

// Runs `pounce window ARGS --script NAME` at real speed and returns what it sounded like.
Heard listen(const std::string& script, const std::string& args = "") {
    const fs::path dir = scratch();
    const fs::path wav = dir / (script + ".wav");
    const fs::path conf = dir / (script + ".conf");
    const fs::path log = dir / (script + ".jsonl");
    fs::remove(wav);
    fs::remove(log);
    std::ofstream(conf) << "[general]\ndrivers = wave\nchannels = stereo\nfrequency = 22050\n"
                           "sample-type = int16\nhrtf = false\n[wave]\nfile = "
                        << wav.string() << "\n";
    const std::string server = std::to_string(5200 + getpid() % 4000);
    const std::string cmd =
        "cd " + dir.string() + " && ALSOFT_DRIVERS=wave ALSOFT_CONF=" + conf.string() +
        " xvfb-run -a -n " + server + " -s '-screen 0 1280x720x24' " + POUNCE_BINARY +
        " window --prefs :memory: --sound-log " + log.string() + " " + args + " --script " +
        POUNCE_SOUND_SCRIPTS + "/" + script + ".pounce";
    const auto run = pounce::testing::shell(cmd);
    Heard h;
    h.code = run.code;
    h.out = run.out;
    h.log = readLog(log);
    auto pcm = assetgen::readWavFile(wav.string());
    if (!pcm || pcm->channels != 2) {
        ADD_FAILURE() << "no stereo WAV from the wave backend at " << wav << "\n" << run.out;
        return h;
    }
    h.rate = pcm->rate;
    h.left = assetgen::channel(pcm->samples, 2, 0);
    h.right = assetgen::channel(pcm->samples, 2, 1);
    h.mono.resize(h.left.size());
    for (std::size_t i = 0; i < h.mono.size(); ++i)
        h.mono[i] = 0.5f * (h.left[i] + h.right[i]);
    return h;
}

struct Burst {
    std::size_t start = 0, end = 0;  // samples
};

// Stretches of sound: 10 ms windows above a floor, gaps under 150 ms bridged (the music rests
// that long at the end of some bars), blips under 20 ms ignored. The scripts leave more than
// 0.3 s between the sounds they tell apart.
std::vector<Burst> bursts(const Heard& h) {
    const std::size_t window = static_cast<std::size_t>(h.rate / 100);
    std::vector<Burst> found;
    if (window == 0) return found;
    for (std::size_t at = 0; at + window <= h.mono.size(); at += window) {
        const std::vector<float> piece(h.mono.begin() + at, h.mono.begin() + at + window);
        if (assetgen::rms(piece) < 0.002) continue;
        if (!found.empty() && at - found.back().end < 15 * window)
            found.back().end = at + window;
        else
            found.push_back({at, at + window});
    }
    std::erase_if(found, [&](const Burst& b) { return b.end - b.start < 2 * window; });
    return found;
}

double seconds(const Heard& h, std::size_t samples) {
    return double(samples) / h.rate;
}

// The device mixes in blocks of about 46 ms and reads its clock between them, so a sound it
// started at clock T is heard from the next block on.
constexpr double kEarly = 0.02, kLate = 0.12;

// A stalled frame makes the window run the frames behind it back to back, so two sounds a
// script starts half a second of game time apart may start a few blocks apart on the device and
// read as one burst. The log's device clock says where each started: a burst that runs over a
// later start is cut there.
std::vector<Burst> splitAtStarts(const Heard& h, std::vector<Burst> found,
                                 const std::vector<Logged>& starts) {
    std::vector<Burst> split;
    for (Burst b : found) {
        for (const Logged& s : starts) {
            const auto at = static_cast<std::size_t>(s.clock * h.rate);
            if (at > b.start + std::size_t(kLate * h.rate) && at < b.end) {
                split.push_back({b.start, at});
                b.start = at;
            }
        }
        split.push_back(b);
    }
    return split;
}

// Whether a burst is the sound the log says started at `started`.
bool landsAt(const Heard& h, const Burst& b, const Logged& started) {
    const double at = seconds(h, b.start);
    return at >= started.clock - kEarly && at <= started.clock + kLate;
}

// The burst that begins where the log says this sound started; null when none does.
const Burst* heardFrom(const Heard& h, const std::vector<Burst>& found, const Logged& started) {
    for (const Burst& b : found)
        if (landsAt(h, b, started)) return &b;
    return nullptr;
}

// The first `length` seconds of a burst, in one channel.
std::vector<float> stretch(const Heard& h, const std::vector<float>& channel, const Burst& b,
                           double length) {
    const std::size_t end = std::min(channel.size(), b.start + std::size_t(length * h.rate));
    return {channel.begin() + b.start, channel.begin() + end};
}

std::string describe(const Heard& h, const std::vector<Burst>& found) {
    std::string s;
    for (const auto& b : found)
        s += " [" + std::to_string(seconds(h, b.start)) + ", " + std::to_string(seconds(h, b.end)) +
             ")";
    return s.empty() ? " none" : s;
}

TEST(WindowSound, TheMenuIsSilentOnAFreshStoreAndItsSwitchesWorkAsTheySay) {
    const Heard h = listen("menu");
    ASSERT_EQ(h.code, 0) << h.out;
    // The sound switch's own click, the music, the button's click with Sound 1; none with 0.
    const auto starts = h.events("start");
    const auto found = splitAtStarts(h, bursts(h), starts);
    ASSERT_EQ(starts.size(), 3u) << h.out;
    EXPECT_EQ(starts[0].sound, "ui_click");
    EXPECT_EQ(starts[1].sound, "menu_music");
    EXPECT_EQ(starts[2].sound, "ui_click");
    ASSERT_EQ(found.size(), 3u) << "bursts:" << describe(h, found);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(landsAt(h, found[i], starts[i]))
            << "burst " << i << " is not where " << starts[i].sound << " started at "
            << starts[i].clock << " s; bursts:" << describe(h, found);
    // Nothing for the first 60 frames, and nothing heard before the first click.
    EXPECT_GE(starts[0].frame, 60) << "the menu was not silent at first";
    for (std::size_t i : {0u, 2u})
        EXPECT_LT(seconds(h, found[i].end - found[i].start), 0.3)
            << "burst " << i << " is no click";
    // The music comes within a few frames of its switch, 30 frames after the first click, and is
    // heard until its switch stops it (a rest at the end of a bar may end it a little early).
    EXPECT_GE(starts[1].frame - starts[0].frame, 30);
    EXPECT_LE(starts[1].frame - starts[0].frame, 33);
    const auto stops = h.events("stop", "menu_music");
    ASSERT_EQ(stops.size(), 1u) << h.out;
    EXPECT_GE(stops[0].frame - starts[1].frame, 90);
    const double end = seconds(h, found[1].end);
    EXPECT_GT(end, stops[0].clock - 0.25) << "bursts:" << describe(h, found);
    EXPECT_LT(end, stops[0].clock + kLate) << "bursts:" << describe(h, found);
    const auto music = stretch(h, h.mono, found[1], seconds(h, found[1].end - found[1].start));
    EXPECT_GT(assetgen::bandShare(music, h.rate, 60.0, 2500.0), 0.6);
}

TEST(WindowSound, MuteSilencesTheWindowAndMBringsTheSoundBack) {
    const Heard h = listen("mute", "--mute");
    ASSERT_EQ(h.code, 0) << h.out;
    const auto found = bursts(h);
    ASSERT_EQ(found.size(), 1u) << "bursts:" << describe(h, found);
    // The music started in the first frame, unheard; M brings it in at once.
    const auto music = h.events("start", "menu_music");
    const auto unmuted = h.events("unmute");
    ASSERT_EQ(music.size(), 1u) << h.out;
    ASSERT_EQ(unmuted.size(), 1u) << h.out;
    EXPECT_LE(music[0].frame, 1);
    EXPECT_GE(unmuted[0].frame, 60);
    EXPECT_TRUE(landsAt(h, found[0], unmuted[0]))
        << "unmuted at " << unmuted[0].clock << " s; bursts:" << describe(h, found);
}

TEST(WindowSound, TheFirstLevelStartPlaysAtHalfVolumeAndTheNextAtFull) {
    const Heard h = listen("level_volume", "--scene Dry");
    ASSERT_EQ(h.code, 0) << h.out;
    const auto found = bursts(h);
    const auto shots = h.events("start", "m1911_shot");
    ASSERT_EQ(shots.size(), 2u) << h.out;
    const Burst* firstShot = heardFrom(h, found, shots[0]);
    const Burst* secondShot = heardFrom(h, found, shots[1]);
    ASSERT_TRUE(firstShot && secondShot) << "bursts:" << describe(h, found);
    const double first = assetgen::rms(stretch(h, h.mono, *firstShot, 0.25));
    const double second = assetgen::rms(stretch(h, h.mono, *secondShot, 0.25));
    ASSERT_GT(second, 0.0);
    EXPECT_NEAR(first / second, 0.5, 0.05) << "bursts:" << describe(h, found);
}

// The Range's covered rocket is far to the camera's right; brought near, it is louder; at half
// the time scale its blast is pitched down.
TEST(WindowSound, ABlastIsHeardFromItsSideQuieterFarAndLowerWhenSlowed) {
    const Heard far = listen("blast_far_right", "--scene Range");
    const Heard near = listen("blast_near", "--scene Range");
    const Heard slow = listen("blast_slow", "--scene Range");
    for (const Heard* h : {&far, &near, &slow})
        ASSERT_EQ(h->code, 0) << h->out;
    const auto farBursts = bursts(far), nearBursts = bursts(near), slowBursts = bursts(slow);
    ASSERT_EQ(farBursts.size(), 1u) << describe(far, farBursts);
    ASSERT_EQ(nearBursts.size(), 1u) << describe(near, nearBursts);
    ASSERT_EQ(slowBursts.size(), 1u) << describe(slow, slowBursts);
    for (const Heard* h : {&far, &near, &slow}) {
        const auto blasts = h->events("start", "rocket_blast");
        ASSERT_EQ(blasts.size(), 1u) << h->out;
        EXPECT_TRUE(heardFrom(*h, bursts(*h), blasts[0])) << describe(*h, bursts(*h));
    }

    const Burst& b = farBursts[0];
    EXPECT_GT(assetgen::rms(stretch(far, far.right, b, 1.0)),
              2.0 * assetgen::rms(stretch(far, far.left, b, 1.0)));
    EXPECT_GT(assetgen::rms(stretch(near, near.mono, nearBursts[0], 1.0)),
              1.4 * assetgen::rms(stretch(far, far.mono, b, 1.0)));
    EXPECT_LT(assetgen::spectralCentroid(stretch(slow, slow.mono, slowBursts[0], 1.0), slow.rate),
              0.85 * assetgen::spectralCentroid(stretch(far, far.mono, b, 1.0), far.rate));
}

// A rocket that strikes a target is gone at the end of the frame it blows up in; the blast is
// heard out from its explosion: as long as one that strikes nothing.
TEST(WindowSound, ABlastThatStrikesATargetIsHeardOut) {
    const Heard strike = listen("blast_strike", "--scene Range");
    const Heard near = listen("blast_near", "--scene Range");
    for (const Heard* h : {&strike, &near})
        ASSERT_EQ(h->code, 0) << h->out;
    const auto blasts = strike.events("start", "rocket_blast");
    ASSERT_EQ(blasts.size(), 1u) << strike.out;
    const auto found = bursts(strike), nearFound = bursts(near);
    const Burst* heard = heardFrom(strike, found, blasts[0]);
    ASSERT_TRUE(heard) << "bursts:" << describe(strike, found);
    ASSERT_EQ(nearFound.size(), 1u) << describe(near, nearFound);
    // Pitches differ by up to a quarter from blast to blast, and so do their lengths.
    const double length = seconds(strike, heard->end - heard->start);
    const double whole = seconds(near, nearFound[0].end - nearFound[0].start);
    EXPECT_GT(length, 0.6 * whole) << "bursts:" << describe(strike, found);
}

TEST(WindowSound, AMachineWithoutASoundDevicePlaysSilentWithOneLine) {
    const auto run = pounce::testing::shell(
        "cd " + scratch().string() +
        " && ALSOFT_DRIVERS=none-such ALSOFT_CONF=/dev/null xvfb-run -a -n " +
        std::to_string(9300 + getpid() % 600) + " -s '-screen 0 1280x720x24' " + POUNCE_BINARY +
        " window --prefs :memory: --speed 0 --screenshot silent.png --frames 5");
    EXPECT_EQ(run.code, 0) << run.out;
    std::size_t lines = 0;
    for (std::size_t at = run.out.find("sound"); at != std::string::npos;
         at = run.out.find("sound", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << run.out;
    EXPECT_NE(run.out.find("pounce window: no sound device: the game plays silent"),
              std::string::npos)
        << run.out;
}

}  // namespace
