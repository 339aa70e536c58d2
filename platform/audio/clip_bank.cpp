/*
 * Turns clip names into OpenAL buffers, reading each WAV on first request and remembering failures
 * as well as successes, so that a bad file is not read again on every play.
 */
#include "audio/clip_bank.h"

#include <cstdio>

#include <AL/al.h>

#include "sounds/wav.h"

namespace pounce::audio {

ClipBank::~ClipBank() {
    for (auto& [name, id] : buffers_)
        alDeleteBuffers(1, &id);
}

unsigned ClipBank::buffer(const std::string& clip) {
    if (auto it = buffers_.find(clip); it != buffers_.end()) return it->second;
    if (missing_.count(clip)) return 0;
    const std::string path = dir_ + "/" + clip + ".wav";
    auto wav = assetgen::readWavFile(path);
    if (!wav || wav->samples.empty() || wav->channels > 2) {
        missing_.insert(clip);
        std::fprintf(stderr, "pounce window: no sound for the clip \"%s\" (%s)\n", clip.c_str(),
                     path.c_str());
        return 0;
    }
    ALuint id = 0;
    alGenBuffers(1, &id);
    // Samples are 16 bits wide, so the byte size is twice their count: 1000 samples make 2000
    // bytes.
    alBufferData(id, wav->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                 wav->samples.data(), static_cast<ALsizei>(wav->samples.size() * 2), wav->rate);
    // A refused upload counts as missing from then on.
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &id);
        missing_.insert(clip);
        return 0;
    }
    buffers_[clip] = id;
    return id;
}

}  // namespace pounce::audio
