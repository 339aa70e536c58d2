/*
 * Mirrors the engine's audio sources onto OpenAL voices once per frame. A hook handed to the
 * engine calls follow at the end of the frame; that walks the active scene, starts the plays each
 * source has made since the last look, then stops, recycles and reshapes voices to match. What
 * sounds for each source is kept in a map keyed by the source's address, and a frame stamp shows
 * which entries were not visited and must be released. Finished voices go to an idle list for
 * reuse and are deleted only at shutdown.
 */
#include "audio/audio_output.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <vector>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <glm/gtc/quaternion.hpp>

#include "audio/clip_bank.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/system.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/ui.h"

namespace pounce::audio {

namespace {

// Distances in the world's metres: full loudness within the reference distance, half at twice
// it, and no quieter beyond the far distance.
constexpr float kReferenceDistance = 8.0f;
// The gain between the two distances is 8 / distance: 0.5 at 16 m and 0.1 at 80 m, where it stays
// farther out.
constexpr float kFarDistance = 80.0f;

// Where a source is heard, in the listener's own frame as OpenAL reads it (x right, y up, z
// behind): the engine's frame is left-handed with z forward.
glm::vec3 heardAt(glm::vec3 world, glm::vec3 listener, glm::quat listenerRotation, float blend) {
    const glm::vec3 local = glm::inverse(listenerRotation) * (world - listener);
    // Scaling pulls the sound towards the listener: at blend 0 it sits at the origin, with no
    // panning or fading. A source 16 m straight ahead at blend 0.5 becomes (0, 0, -8), just inside
    // full loudness.
    return glm::vec3(local.x, local.y, -local.z) * std::clamp(blend, 0.0f, 1.0f);
}

}  // namespace

// Forwards the engine's end of frame while the output lives.
class AudioHook : public System {
  public:
    // Null until open has built the output and again once that is destroyed; the engine owns the
    // hook and may outlast the output.
    AudioOutput* output = nullptr;
    void frameEnd() override {
        if (output) output->follow();
    }
};

struct AudioOutput::Impl {
    // What one engine source has sounding on the device.
    struct Track {
        // The play number handled last; higher ones are new.
        int seenPlays = 0;
        ALuint clip = 0;  // the source's own clip; 0 until it first plays
        std::string clipName;
        std::vector<ALuint> oneShots;
        std::uint64_t seenFrame = 0;
    };

    Engine& engine;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    AudioHook* hook = nullptr;
    ClipBank bank;
    bool muted = false;
    std::map<const AudioSource*, Track> tracks;
    std::vector<ALuint> idle;  // device sources free for the next play
    std::uint64_t frame = 0;
    std::size_t playing = 0;
    std::ofstream log;
    LPALCGETINTEGER64VSOFT deviceClock = nullptr;

    Impl(Engine& e, const AudioOutputOptions& o) : engine(e), bank(o.soundDir), muted(o.muted) {}

    // The order matters: releasing the tracks moves their voices into the idle list, which is then
    // deleted while the context is still current. The context goes before its device. This also
    // cleans up after an open that failed halfway, hence the null checks.
    ~Impl() {
        if (hook) hook->output = nullptr;
        for (auto& [source, track] : tracks)
            release(track);
        for (ALuint s : idle)
            alDeleteSources(1, &s);
        idle.clear();
        alcMakeContextCurrent(nullptr);
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
    }

    // Returns 0 when the device gives no more sources, and the caller then drops that play.
    // Positions are relative to the listener, as heardAt computes them; a recycled source keeps
    // these settings, so they are made only once.
    ALuint acquire() {
        ALuint s = 0;
        if (!idle.empty()) {
            s = idle.back();
            idle.pop_back();
        } else {
            alGenSources(1, &s);
            if (alGetError() != AL_NO_ERROR) return 0;  // the device's voices are all taken
            alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcef(s, AL_REFERENCE_DISTANCE, kReferenceDistance);
            alSourcef(s, AL_MAX_DISTANCE, kFarDistance);
        }
        return s;
    }

    // The stop comes first because OpenAL refuses to change the buffer of a playing source.
    void recycle(ALuint s) {
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
        idle.push_back(s);
    }

    void release(Track& t) {
        if (t.clip) recycle(t.clip);
        for (ALuint s : t.oneShots)
            recycle(s);
        t.clip = 0;
        t.oneShots.clear();
    }

    static bool sounding(ALuint s) {
        ALint state = AL_STOPPED;
        alGetSourcei(s, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }

    // Seconds of sound the device had mixed when this is called.
    double clock() const {
        // Stays 0 without a log file or when the device lacks the clock extension.
        if (!deviceClock) return 0.0;
        ALCint64SOFT ns = 0;
        deviceClock(device, ALC_DEVICE_CLOCK_SOFT, 1, &ns);
        return double(ns) * 1e-9;
    }

    void note(const char* event, const std::string& sound = "") {
        if (!log.is_open()) return;
        char at[32];
        std::snprintf(at, sizeof at, "%.4f", clock());
        log << "{\"clock\":" << at << ",\"frame\":" << Time::frameCount() << ",\"event\":\""
            << event << "\"";
        if (!sound.empty()) log << ",\"sound\":\"" << sound << "\"";
        log << "}\n" << std::flush;
    }

    // A null clip or one without a buffer leaves the voice stopped and logs nothing. Restarting a
    // voice that still sounds logs only the new start, not a stop.
    void start(ALuint s, const AudioClip* clip, bool loop) {
        const ALuint buffer = clip ? bank.buffer(clip->name) : 0;
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        if (buffer) {
            alSourcePlay(s);
            note("start", clip->name);
        }
    }

    // Called every frame while the engine reports the clip as not playing, so only a voice that is
    // really cut short is logged; one that ran out by itself is not.
    void stop(ALuint s, const std::string& sound = "") {
        if (sounding(s)) note("stop", sound);
        alSourceStop(s);
    }

    void followSource(const AudioSource& src, Track& t, glm::vec3 ear, glm::quat earRotation) {
        // Play counts only grow for one source, so a lower count means another source now lives at
        // the same address.
        if (src.playCount() < t.seenPlays)
            release(t), t.seenPlays = 0;  // a new source in its place
        // Plays older than the ring of recent starts are lost. With a ring of 4 and a count going
        // from 10 to 17, first is max(11, 14) = 14, so plays 14 to 17 are started.
        const int first = std::max(
            t.seenPlays + 1, src.playCount() - static_cast<int>(AudioSource::kRecentStarts) + 1);
        for (int n = first; n <= src.playCount(); ++n) {
            const auto& s =
                src.recentStarts()[static_cast<std::size_t>(n) % AudioSource::kRecentStarts];
            // The slot has been taken by another play or was never filled.
            if (s.number != n) continue;
            if (s.oneShot) {
                // Each one-shot gets its own voice so that several can overlap, while the source's
                // own clip reuses a single voice and a new play replaces the old one.
                if (ALuint v = acquire()) {
                    start(v, s.clip, false);
                    t.oneShots.push_back(v);
                }
            } else {
                if (!t.clip) t.clip = acquire();
                if (t.clip) start(t.clip, s.clip, src.loop);
                t.clipName = s.clip ? s.clip->name : "";
            }
        }
        t.seenPlays = src.playCount();

        // The engine says what still sounds: a stopped clip, one-shots cut by a disable.
        if (t.clip && !src.clipPlaying()) stop(t.clip, t.clipName);
        if (src.oneShotsPlaying() == 0)
            for (ALuint v : t.oneShots)
                stop(v);
        // The predicate also recycles, which works because it runs exactly once per voice.
        // One-shots that had no buffer leave here too, as they never sounded.
        std::erase_if(t.oneShots, [&](ALuint v) {
            if (sounding(v)) return false;
            recycle(v);
            return true;
        });

        const glm::vec3 at =
            heardAt(src.transform().position(), ear, earRotation, src.spatialBlend);
        // OpenAL needs a pitch above zero and cannot play backwards: -1 plays as 1, and 0 becomes
        // 0.01.
        const float pitch = std::clamp(std::fabs(src.pitch), 0.01f, 100.0f);
        const float gain = std::max(0.0f, src.volume);
        auto shape = [&](ALuint v) {
            alSourcef(v, AL_GAIN, gain);
            alSourcef(v, AL_PITCH, pitch);
            alSource3f(v, AL_POSITION, at.x, at.y, at.z);
        };
        if (t.clip) {
            alSourcei(t.clip, AL_LOOPING, src.loop ? AL_TRUE : AL_FALSE);
            shape(t.clip);
            if (sounding(t.clip)) ++playing;
        }
        // The voices left after the erase above were all sounding, so they are counted without
        // asking again.
        for (ALuint v : t.oneShots)
            shape(v), ++playing;
    }

    void visit(const GameObject& o, glm::vec3 ear, glm::quat earRotation) {
        for (const AudioSource* src : o.componentsOf<AudioSource>()) {
            Track& t = tracks[src];
            t.seenFrame = frame;
            followSource(*src, t, ear, earRotation);
        }
        for (const auto& child : o.children())
            visit(*child, ear, earRotation);
    }

    void follow() {
        alcMakeContextCurrent(context);
        // Advanced before the walk, so that the stamps of this pass differ from those of earlier
        // ones.
        ++frame;
        playing = 0;
        glm::vec3 ear(0.0f);
        // The identity rotation, w first: without a main camera the ear is at the world's origin,
        // facing forward.
        glm::quat earRotation(1.0f, 0.0f, 0.0f, 0.0f);
        if (const Camera* listener = Camera::main()) {
            ear = listener->transform().position();
            earRotation = listener->transform().rotation();
        }
        alListenerf(AL_GAIN, muted ? 0.0f : std::clamp(AudioListener::volume(), 0.0f, 1.0f));
        if (Scene* scene = engine.scenes().activeScene())
            for (const auto& root : scene->roots())
                visit(*root, ear, earRotation);
        // Sources gone from the scene (removed, or the scene replaced) fall silent.
        for (auto it = tracks.begin(); it != tracks.end();) {
            if (it->second.seenFrame == frame) {
                ++it;
                continue;
            }
            // The track holds the only record of these voices, so they must be recycled before it
            // is erased.
            release(it->second);
            it = tracks.erase(it);
        }
    }
};

// On each early return the unique_ptr destroys Impl, which closes whatever was opened so far.
// Those returns all come before the hook is given to the engine, so a failed open leaves no hook
// behind.
std::unique_ptr<AudioOutput> AudioOutput::open(Engine& engine, const AudioOutputOptions& options,
                                               std::string& note) {
    auto impl = std::make_unique<Impl>(engine, options);
    // OpenAL Soft's own complaints (a missing ALSA device...) would add lines to the one that
    // says the game is silent; a user's own setting still wins.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    impl->device = alcOpenDevice(nullptr);
    if (!impl->device) {
        note = "no sound device: the game plays silent";
        return nullptr;
    }
    impl->context = alcCreateContext(impl->device, nullptr);
    if (!impl->context || !alcMakeContextCurrent(impl->context)) {
        note = "the sound device would not start: the game plays silent";
        return nullptr;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    if (!options.logFile.empty()) {
        impl->log.open(options.logFile, std::ios::trunc);
        if (!impl->log) {
            note = "cannot write the sound log " + options.logFile;
            return nullptr;
        }
        if (alcIsExtensionPresent(impl->device, "ALC_SOFT_device_clock"))
            impl->deviceClock = reinterpret_cast<LPALCGETINTEGER64VSOFT>(
                alcGetProcAddress(impl->device, "alcGetInteger64vSOFT"));
        impl->note(options.muted ? "mute" : "unmute");
    }
    auto hook = std::make_unique<AudioHook>();
    // The engine takes ownership below; this raw pointer lets the destructor detach the hook.
    impl->hook = hook.get();
    engine.addSystem(std::move(hook));
    auto output = std::unique_ptr<AudioOutput>(new AudioOutput(std::move(impl)));
    output->impl_->hook->output = output.get();
    return output;
}

AudioOutput::AudioOutput(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here rather than in the header because unique_ptr needs the complete Impl to delete
// it.
AudioOutput::~AudioOutput() = default;

// Applies the gain at once instead of waiting for the next follow, which keeps it up afterwards.
// Voices run on while muted, so unmuting picks them up where they have got to.
void AudioOutput::setMuted(bool muted) {
    impl_->muted = muted;
    alcMakeContextCurrent(impl_->context);
    impl_->note(muted ? "mute" : "unmute");
    alListenerf(AL_GAIN, muted ? 0.0f : std::clamp(AudioListener::volume(), 0.0f, 1.0f));
}

bool AudioOutput::muted() const {
    return impl_->muted;
}

void AudioOutput::follow() {
    impl_->follow();
}

std::size_t AudioOutput::voicesPlaying() const {
    return impl_->playing;
}

}  // namespace pounce::audio
