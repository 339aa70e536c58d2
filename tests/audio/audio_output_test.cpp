// The window's sound layer against the engine, in process, on OpenAL Soft's silent "null"
// device: what the device has sounding follows what the engine says plays, frame by frame.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "audio/audio_output.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/engine_types.h"
#include "engine/game_object.h"
#include "engine/scene_manager.h"

namespace {

using namespace pounce;

// Gives each test a fresh engine with an empty scene. A test opens the output, starts sources, and
// calls engine->frame() before it counts voices.
class AudioOutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set before any test opens a device, so that neither the machine's sound hardware nor its
        // OpenAL configuration plays a part.
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("ALSOFT_CONF", "/dev/null", 1);
        // SetUp runs for each test, but a function's static is initialised once, so the types are
        // registered once per process.
        static const bool registered = (registerEngineTypes(), true);
        (void)registered;
        EngineOptions options;
        options.contentDir = POUNCE_CONTENT_DIR;
        engine = std::make_unique<Engine>(options);
        engine->scenes().loadIndex();
        engine->scenes().startEmpty();
    }

    // A failure is recorded with the reason in the note and null is returned. It doesn't stop the
    // test, so callers assert on the result.
    std::unique_ptr<audio::AudioOutput> open(const std::string& soundDir = POUNCE_SOUND_DIR) {
        audio::AudioOutputOptions o;
        o.soundDir = soundDir;
        std::string note;
        auto out = audio::AudioOutput::open(*engine, o, note);
        if (!out) ADD_FAILURE() << note;
        return out;
    }

    // Puts each source on a new object; the reference is good only while that object lives.
    AudioSource& source(const std::string& clip, bool loop = false) {
        auto& s = engine->createObject("Source").addComponent<AudioSource>();
        s.clip = engine->assets().audio(clip);
        s.loop = loop;
        return s;
    }

    // Outlives the output opened on it, which is a local of the test body.
    std::unique_ptr<Engine> engine;
};

TEST_F(AudioOutputTest, TheDeviceSoundsWhatTheEnginePlaysAndStopsWithIt) {
    auto out = open();
    ASSERT_TRUE(out);
    AudioSource& music = source("menu_music", true);
    engine->frame();
    // Having a clip is not enough to sound: nothing has called Play yet.
    EXPECT_EQ(out->voicesPlaying(), 0u);
    music.Play();
    music.PlayOneShot(engine->assets().audio("ui_click"));
    music.PlayOneShot(engine->assets().audio("gun_reload"));
    engine->frame();
    // The looping clip and two one-shots make three.
    EXPECT_EQ(out->voicesPlaying(), 3u);
    music.Stop();  // the clip stops; the one-shots ring on
    engine->frame();
    EXPECT_EQ(out->voicesPlaying(), 2u);
    music.gameObject().SetActive(false);  // a disabled source keeps nothing sounding
    engine->frame();
    EXPECT_EQ(out->voicesPlaying(), 0u);
}

TEST_F(AudioOutputTest, ASourceRemovedFallsSilentAndTheNextOnePlays) {
    auto out = open();
    ASSERT_TRUE(out);
    AudioSource& first = source("menu_music", true);
    first.Play();
    engine->frame();
    EXPECT_EQ(out->voicesPlaying(), 1u);
    // After this, `first` must not be used again.
    Object::Destroy(&first.gameObject());
    engine->frame();
    EXPECT_EQ(out->voicesPlaying(), 0u);
    AudioSource& second = source("enemy_growl");
    second.Play();
    engine->frame();
    EXPECT_EQ(out->voicesPlaying(), 1u);
}

// Play is never called, so the source's own clip adds no voice to the count. The 20 starts must
// exceed kRecentStarts for the limit to show.
TEST_F(AudioOutputTest, StartsBeyondWhatOneFrameKeepsSoundTheLatest) {
    auto out = open();
    ASSERT_TRUE(out);
    AudioSource& s = source("ui_click");
    for (int i = 0; i < 20; ++i)
        s.PlayOneShot(engine->assets().audio("gun_reload"));
    engine->frame();
    EXPECT_EQ(out->voicesPlaying(), AudioSource::kRecentStarts);
}

TEST_F(AudioOutputTest, AClipWithoutItsSoundFilePlaysNothingAndBreaksNothing) {
    // The directory exists but holds no sounds, so opening succeeds and only the clip's file is
    // lacking.
    const auto empty = std::filesystem::temp_directory_path() / "pounce-no-sounds";
    std::filesystem::create_directories(empty);
    auto out = open(empty.string());
    ASSERT_TRUE(out);
    AudioSource& s = source("ui_click");
    s.Play();
    engine->frame();
    // A second start of the same clip has to be as harmless as the first.
    s.Play();
    engine->frame();
    EXPECT_EQ(out->voicesPlaying(), 0u);
    EXPECT_TRUE(s.isPlaying());  // the game's own state is untouched
}

}  // namespace
