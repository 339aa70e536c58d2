#pragma once
// Headless audio with real state: a source plays its clip for the clip's length (scaled by its
// pitch, in unscaled time), one-shots included, and the master volume is kept. A front end that
// makes the sound audible follows this state; it never changes it.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/registry.h"

namespace pounce {

class AudioSource : public Component {
  public:
    const AudioClip* clip = nullptr;
    bool playOnAwake = false;
    bool loop = false;
    float pitch = 1.0f;
    float volume = 1.0f;
    // 0: heard as it is wherever the source stands (UI clicks, music); 1: heard from where its
    // object stands, quieter with distance and panned toward its side.
    float spatialBlend = 0.0f;

    void Play();
    void Stop();
    void PlayOneShot(const AudioClip* oneShot);
    bool isPlaying() const { return remaining_ > 0.0f || !oneShots_.empty(); }
    int playCount() const { return playCount_; }  // plays started, one-shots included
    const AudioClip* lastPlayed() const { return lastPlayed_; }

    // For front ends that play the sound: the last plays started, each numbered by the
    // playCount() it brought (so a reader that remembers the count it saw finds the new ones),
    // whether the clip itself is still sounding, and how many one-shots are.
    struct Start {
        int number = 0;
        const AudioClip* clip = nullptr;
        bool oneShot = false;
    };
    static constexpr std::size_t kRecentStarts = 8;
    const std::array<Start, kRecentStarts>& recentStarts() const { return recentStarts_; }
    bool clipPlaying() const { return remaining_ > 0.0f; }
    std::size_t oneShotsPlaying() const { return oneShots_.size(); }

    void onEnable() override;
    void update() override;
    void onDisable() override;

    static void describe(TypeBuilder<AudioSource>& t);

  private:
    float remaining_ = 0.0f;
    std::vector<float> oneShots_;
    int playCount_ = 0;
    const AudioClip* lastPlayed_ = nullptr;
    std::array<Start, kRecentStarts> recentStarts_{};
    void started(const AudioClip* c, bool oneShot);
};

// The master volume.
struct AudioListener {
    static float volume();
    static void setVolume(float v);
};

}  // namespace pounce
