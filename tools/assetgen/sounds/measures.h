#pragma once
// Listening by numbers: loudness, peak and brightness of a stretch of samples (-1..1).
#include <cstddef>
#include <vector>

namespace assetgen {

double rms(const std::vector<float>& samples);
double peak(const std::vector<float>& samples);
// The power-weighted mean frequency in Hz, over Hann-windowed frames of 1024 samples; 0 for
// silence. Higher is brighter: a pitched-down sound has a lower centroid.
double spectralCentroid(const std::vector<float>& samples, int rate);
// Power between two frequencies as a share of the whole, over the same frames.
double bandShare(const std::vector<float>& samples, int rate, double lowHz, double highHz);

// One channel of interleaved 16-bit samples, scaled to -1..1.
std::vector<float> channel(const std::vector<short>& interleaved, int channels, int which);

}  // namespace assetgen
