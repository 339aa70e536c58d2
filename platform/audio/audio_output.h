#pragma once
// The window's sound through OpenAL Soft. It follows the engine at the end of every frame and
// never writes back: the listener is the active main camera and its gain the master volume
// (AudioListener.volume); each AudioSource plays its clip and one-shots with its volume, pitch
// and loop, heard from where its object stands as far as its spatial blend says (0 for UI and
// music, 1 for sources in the world: quieter with distance, panned to their side).
#include <cstddef>
#include <memory>
#include <string>

namespace pounce {
class Engine;
}

namespace pounce::audio {

struct AudioOutputOptions {
    std::string soundDir;  // the generated sounds: NAME.wav for each clip
    bool muted = false;
    // When set, each sound the device starts or stops and each mute switch is written here as a
    // JSON line with the device's own clock: the seconds of sound it had played by then, which is
    // where the sound lands in a recording of the output however slowly the frames came.
    std::string logFile;
};

class AudioOutput {
  public:
    // Opens the default sound device; null, with `note` saying so, when there is none (the game
    // then plays silent).
    // A log file that cannot be written is an error, in `note`, with no output.
    static std::unique_ptr<AudioOutput> open(Engine& engine, const AudioOutputOptions& options,
                                             std::string& note);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    void setMuted(bool muted);
    bool muted() const;

    // Brings the device in line with the engine; the engine's end of frame calls it.
    void follow();
    // Voices sounding as of the last follow.
    std::size_t voicesPlaying() const;

    struct Impl;

  private:
    explicit AudioOutput(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace pounce::audio
