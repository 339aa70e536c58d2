/*
 * Models playback as countdowns in seconds: remaining_ for the source's clip and one entry in
 * oneShots_ for each one-shot. Play and PlayOneShot set them and call started, which numbers,
 * records and traces the play; update runs them down.
 */
#include "engine/audio.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/registry.h"

namespace pounce {

namespace {
// The pitch's sign is ignored and its size is at least 0.01: a 2 s clip lasts 1 s at pitch 2 and
// 200 s at pitch 0.
float playLength(const AudioClip* c, float pitch) {
    if (!c) return 0.0f;
    const float p = std::max(0.01f, std::abs(pitch));
    // A clip of no length still counts as playing for the frame it starts in.
    return std::max(c->length / p, 1e-4f);
}
void traceSound(const AudioSource& s, const AudioClip* c, bool oneShot) {
    Engine::current().trace().event(
        "sound",
        {{"object", s.gameObject().name()}, {"clip", c ? c->name : ""}, {"oneShot", oneShot}});
}
}  // namespace

// Each time the source comes on, not only the first: a pooled effect taken out again plays again.
void AudioSource::onEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::started(const AudioClip* c, bool oneShot) {
    ++playCount_;
    lastPlayed_ = c;
    // A ring indexed by the count just raised: play 8 lands in slot 0, and play 9 overwrites play
    // 1 in slot 1.
    recentStarts_[static_cast<std::size_t>(playCount_) % kRecentStarts] = {playCount_, c, oneShot};
    traceSound(*this, c, oneShot);
}

void AudioSource::Play() {
    // Set before the null test: with no clip the countdown drops to 0, ending an earlier play, and
    // nothing is counted.
    remaining_ = playLength(clip, pitch);
    if (!clip) return;
    started(clip, false);
}

void AudioSource::Stop() {
    // One-shots run on, so isPlaying can stay true.
    remaining_ = 0.0f;
}

void AudioSource::PlayOneShot(const AudioClip* oneShot) {
    if (!oneShot) return;
    oneShots_.push_back(playLength(oneShot, pitch));
    started(oneShot, true);
}

void AudioSource::update() {
    const float dt = static_cast<float>(Engine::current().time().unscaledDeltaTime);
    if (remaining_ > 0.0f) {
        remaining_ -= dt;
        // A loop restarts at full length with the current pitch, dropping any overshoot, and does
        // not raise the play count.
        if (remaining_ <= 0.0f) remaining_ = loop ? playLength(clip, pitch) : 0.0f;
    }
    for (float& r : oneShots_)
        r -= dt;
    std::erase_if(oneShots_, [](float r) { return r <= 0.0f; });
}

void AudioSource::onDisable() {
    remaining_ = 0.0f;
    oneShots_.clear();
}

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("loop", &AudioSource::loop)
        .field("pitch", &AudioSource::pitch)
        .field("volume", &AudioSource::volume)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .property("playing", &AudioSource::isPlaying)
        .property("playCount", &AudioSource::playCount)
        .handler("Play", &AudioSource::Play)
        .handler("Stop", &AudioSource::Stop);
}

float AudioListener::volume() {
    return Engine::current().masterVolume();
}
void AudioListener::setVolume(float v) {
    Engine::current().masterVolume() = std::clamp(v, 0.0f, 1.0f);
    Engine::current().trace().event("volume", {{"value", Engine::current().masterVolume()}});
}

}  // namespace pounce
