#pragma once
// 16-bit PCM WAV, the format every sound of the game is written in, and its reader for checks.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace assetgen {

struct PcmSound {
    int rate = 0;
    int channels = 1;
    std::vector<std::int16_t> samples;  // interleaved when channels > 1
    double seconds() const { return rate > 0 ? double(samples.size()) / channels / rate : 0.0; }
};

// Samples in -1..1 are rounded to 16 bits; anything beyond is held at full scale.
std::vector<std::uint8_t> encodeWav(const std::vector<float>& mono, int rate);

// Reads a canonical PCM WAV (any chunk order, 16-bit); nothing on a file of another shape.
std::optional<PcmSound> decodeWav(const std::vector<std::uint8_t>& bytes);
std::optional<PcmSound> readWavFile(const std::string& path);

}  // namespace assetgen
