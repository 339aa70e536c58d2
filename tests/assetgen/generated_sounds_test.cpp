// The sounds the build generated: every clip the content names, at the content's length, never
// clipping, within the size budget, and the same bytes from the same recipes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "generator.h"
#include "sounds/measures.h"
#include "sounds/wav.h"

namespace fs = std::filesystem;

namespace {

// Most of these tests measure the WAV files already in the asset folder, against lengths and names
// read from the content's JSON. One runs the whole generator again into a scratch folder and
// compares the results byte for byte. The rest compare loudness, brightness and sample steps
// between clips, so they judge relations that should survive retuning a recipe, not exact values.
const fs::path kAssets = POUNCE_ASSET_DIR;
const fs::path kContent = POUNCE_CONTENT_DIR;

// Collects name and length in seconds from the "audio" object of each file in the folder. Files
// without one are skipped, but each must still parse as JSON or the test throws.
std::vector<std::pair<std::string, double>> contentClips() {
    std::vector<std::pair<std::string, double>> clips;
    for (const auto& e : fs::directory_iterator(kContent / "assets")) {
        std::ifstream in(e.path());
        const auto json = nlohmann::json::parse(in);
        if (json.contains("audio"))
            for (const auto& [name, length] : json["audio"].items())
                clips.emplace_back(name, length.get<double>());
    }
    return clips;
}

// Gives the first channel's samples, or nothing when the file cannot be read, so a caller can tell
// a missing clip by its size.
std::vector<float> mono(const std::string& clip) {
    auto wav = assetgen::readWavFile((kAssets / "sounds" / (clip + ".wav")).string());
    if (!wav) return {};
    return assetgen::channel(wav->samples, wav->channels, 0);
}

std::vector<std::uint8_t> bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(GeneratedSounds, EveryContentClipExistsAtItsLengthWithoutClipping) {
    const auto clips = contentClips();
    ASSERT_FALSE(clips.empty());
    for (const auto& [name, length] : clips) {
        SCOPED_TRACE(name);
        auto wav = assetgen::readWavFile((kAssets / "sounds" / (name + ".wav")).string());
        ASSERT_TRUE(wav) << "not a 16-bit WAV";
        EXPECT_EQ(wav->channels, 1);
        EXPECT_NEAR(wav->seconds(), length, 0.001);
        // Taking the absolute value widens a short to int first, so -32768 becomes 32768 without
        // overflow and counts as the louder end.
        const auto loudest =
            std::max_element(wav->samples.begin(), wav->samples.end(),
                             [](short a, short b) { return std::abs(a) < std::abs(b); });
        EXPECT_LT(std::abs(*loudest), 32767) << "reaches full scale";
        EXPECT_GT(assetgen::rms(mono(name)), 0.001) << "silent";
    }
}

TEST(GeneratedSounds, TogetherFitTheBudget) {
    std::uintmax_t total = 0;
    for (const auto& e : fs::directory_iterator(kAssets / "sounds"))
        total += e.file_size();
    // The limit is 8,388,608 bytes over the files directly in the folder.
    EXPECT_LE(total, 8u * 1024 * 1024);
}

TEST(GeneratedSounds, TheSameRecipesGiveTheSameBytes) {
    const char* root = std::getenv("TEST_TMPDIR");
    const fs::path dir =
        fs::path(root ? root : fs::temp_directory_path().string()) / "assetgen-again";
    // Cleared before the run as well as after, so files left by a run that stopped midway cannot
    // be mistaken for new output.
    fs::remove_all(dir);
    const auto result = assetgen::runGenerator({kContent / "recipes", kContent, dir});
    ASSERT_TRUE(result.errors.empty()) << result.errors.front().what();
    for (const auto& path : result.paths) {
        SCOPED_TRACE(path);
        // The generator returns paths relative to its output folder, so the same path finds the
        // file on both sides.
        EXPECT_EQ(bytesOf(dir / path), bytesOf(kAssets / path));
    }
    fs::remove_all(dir);
}

TEST(GeneratedSounds, AFootstepIsQuietBesideTheFight) {
    const double step = assetgen::rms(mono("kitten_footstep"));
    for (const char* loud : {"m1911_shot", "kitten_bite", "enemy_hurt", "rocket_blast"}) {
        SCOPED_TRACE(loud);
        EXPECT_LT(step, 0.5 * assetgen::rms(mono(loud)));
    }
}

// The enemies growl low where the kitten's own attacks are bright: the two sides are told apart
// by ear.
TEST(GeneratedSounds, TheEnemiesSoundLowerThanTheKittensAttacks) {
    // The samples come without their rate, so 22050 is supplied here, and the clips must be made
    // at that rate for the result to be in hertz.
    const auto centroid = [](const char* clip) {
        return assetgen::spectralCentroid(mono(clip), 22050);
    };
    for (const char* enemy : {"enemy_growl", "enemy_hurt", "enemy_death"})
        for (const char* kitten : {"kitten_swipe", "kitten_hiss", "kitten_bite"}) {
            SCOPED_TRACE(std::string(enemy) + " against " + kitten);
            // The gap must exceed an octave: an enemy centred on 400 Hz needs each attack above
            // 800 Hz.
            EXPECT_LT(2.0 * centroid(enemy), centroid(kitten));
        }
}

// A loop's last sample runs into its first: the step across the seam is no larger than the
// steps the music takes everywhere else.
TEST(GeneratedSounds, TheMusicLoopsWithoutAClick) {
    for (const char* loop : {"menu_music", "weapon_music"}) {
        SCOPED_TRACE(loop);
        const auto music = mono(loop);
        ASSERT_GT(music.size(), 2u);
        std::vector<float> steps;
        for (std::size_t i = 1; i < music.size(); ++i)
            steps.push_back(std::fabs(music[i] - music[i - 1]));
        std::sort(steps.begin(), steps.end());
        // The 99th percentile of the steps, so a few sharp jumps within the music do not loosen
        // the limit. With 1000 steps it is index 990 of the sorted list.
        const float typical = steps[steps.size() * 99 / 100];
        EXPECT_LE(std::fabs(music.front() - music.back()), typical);
    }
}

// Each of the hero's weapons fires a clip no other weapon fires.
TEST(GeneratedSounds, EveryWeaponOfTheHeroFiresASoundOfItsOwn) {
    std::ifstream in(kContent / "parts" / "kitten.json");
    const auto kitten = nlohmann::json::parse(in);
    std::map<std::string, std::string> weaponBySound;
    // Held in a std::function because the visitor calls itself by name, which a plain auto lambda
    // could not do; weapons are found at whatever depth they sit.
    std::function<void(const nlohmann::json&)> visit = [&](const nlohmann::json& object) {
        for (const auto& c : object.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "Weapon" && c.contains("fireSound")) {
                const std::string sound = c["fireSound"];
                // Inserting does not replace an existing entry, so on a repeated sound the map
                // still names the first weapon and the message can show both.
                const auto [it, fresh] = weaponBySound.emplace(sound, object.value("name", ""));
                EXPECT_TRUE(fresh) << object.value("name", "") << " fires " << sound << " as "
                                   << it->second << " does";
                EXPECT_GT(mono(sound).size(), 0u) << sound << " was not generated";
            }
        for (const auto& child : object.value("children", nlohmann::json::array()))
            visit(child);
    };
    visit(kitten);
    // Guards against a walk that finds few weapons or none, which would otherwise meet every check
    // above.
    EXPECT_GE(weaponBySound.size(), 10u);
}

}  // namespace
