#pragma once
// Headless audio with real state: a source plays its clip for the clip's length (scaled by its
// pitch, in unscaled time), one-shots included, and the master volume is kept.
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

    void Play();
    void Stop();
    void PlayOneShot(const AudioClip* oneShot);
    bool isPlaying() const { return remaining_ > 0.0f || !oneShots_.empty(); }
    int playCount() const { return playCount_; }  // plays started, one-shots included
    const AudioClip* lastPlayed() const { return lastPlayed_; }

    void awake() override;
    void update() override;
    void onDisable() override;

    static void describe(TypeBuilder<AudioSource>& t);

  private:
    float remaining_ = 0.0f;
    std::vector<float> oneShots_;
    int playCount_ = 0;
    const AudioClip* lastPlayed_ = nullptr;
};

// The master volume.
struct AudioListener {
    static float volume();
    static void setVolume(float v);
};

}  // namespace pounce
