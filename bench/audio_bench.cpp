// 32 sources playing at once in the world, each moving a little every frame, mixed by OpenAL
// Soft into its wave-file backend (no sound card needed): the figure is the main thread's time
// to bring the device in line with the engine in one frame (positions, gains, pitches, ended
// voices); the mixing itself runs on OpenAL's own thread. Goal: at most 0.5 ms a frame.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "audio/audio_output.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/engine_types.h"
#include "engine/game_object.h"
#include "engine/scene_manager.h"
#include "engine/transform.h"
#include "engine/ui.h"

namespace {

using namespace pounce;

// The wave backend, writing to a scratch file, for this process.
void useWaveBackend() {
    const auto dir = std::filesystem::temp_directory_path();
    const auto conf = dir / "pounce-audio-bench.conf";
    std::ofstream(conf) << "[general]\ndrivers = wave\nchannels = stereo\nfrequency = 44100\n"
                           "[wave]\nfile = "
                        << (dir / "pounce-audio-bench.wav").string() << "\n";
    setenv("ALSOFT_DRIVERS", "wave", 1);
    setenv("ALSOFT_CONF", conf.c_str(), 1);
}

void BM_Follow32PlayingSources(benchmark::State& state) {
    useWaveBackend();
    registerEngineTypes();
    EngineOptions options;
    options.contentDir = POUNCE_CONTENT_DIR;
    Engine engine(options);
    engine.scenes().loadIndex();  // the asset list: the clips by name
    engine.scenes().startEmpty();
    GameObject& camera = engine.createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.addComponent<Camera>();
    const char* clips[] = {"menu_music", "enemy_growl", "rocket_launch", "kitten_hiss"};
    std::vector<AudioSource*> sources;
    for (int i = 0; i < static_cast<int>(state.range(0)); ++i) {
        GameObject& o = engine.createObject("Source " + std::to_string(i));
        o.transform().setPosition(
            glm::vec3(float(i % 8) * 4.0f - 14.0f, 0.0f, float(i / 8) * 5.0f));
        auto& s = o.addComponent<AudioSource>();
        s.clip = engine.assets().audio(clips[i % 4]);
        s.loop = true;
        s.spatialBlend = 1.0f;
        sources.push_back(&s);
    }
    engine.frame();
    for (AudioSource* s : sources)
        s->Play();

    audio::AudioOutputOptions ao;
    ao.soundDir = POUNCE_SOUND_DIR;
    std::string note;
    auto output = audio::AudioOutput::open(engine, ao, note);
    if (!output) {
        state.SkipWithError(note.c_str());
        return;
    }
    output->follow();  // the clips' buffers loaded, the voices started
    float t = 0.0f;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        for (std::size_t i = 0; i < sources.size(); ++i) {
            Transform& at = sources[i]->transform();
            at.setPosition(at.position() + glm::vec3(0.01f * std::sin(t + float(i)), 0.0f, 0.01f));
            sources[i]->pitch = 1.0f + 0.1f * std::sin(t);
        }
        output->follow();
    }
    state.counters["voices"] = static_cast<double>(output->voicesPlaying());
}
BENCHMARK(BM_Follow32PlayingSources)->Arg(32)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
