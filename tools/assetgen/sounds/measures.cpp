/*
 * Measures a stretch of samples as plain numbers: level straight from the samples, brightness and
 * band share from a power spectrum. spectralCentroid() and bandShare() each run powerSpectrum(),
 * which windows overlapping frames, passes them through fft() and adds up the power per bin.
 * Nothing is kept between calls, so asking for both computes the spectrum twice.
 */
#include "measures.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace assetgen {

namespace {
// Must stay a power of two for fft(). It also sets the bin width: at 22050 Hz a bin is 22050 /
// 1024, about 21.5 Hz.
constexpr std::size_t kFrame = 1024;

void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // j runs through the bit-reversed value of i: for n = 8, i = 1 gives 4 and i = 3 gives 6.
    // Swapping only when i < j keeps a pair from being swapped back.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * M_PI / double(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0, 0.0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

// Power per frequency bin, summed over every frame.
std::vector<double> powerSpectrum(const std::vector<float>& samples) {
    // The input is real, so the upper half of the transform mirrors the lower and is left out.
    std::vector<double> power(kFrame / 2, 0.0);
    std::vector<std::complex<double>> frame(kFrame);
    // Frames overlap by half; the max gives a clip shorter than one frame, even an empty one, a
    // single frame padded with zeros.
    for (std::size_t start = 0; start + kFrame <= std::max(samples.size(), kFrame);
         start += kFrame / 2) {
        for (std::size_t i = 0; i < kFrame; ++i) {
            const double hann = 0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(kFrame - 1));
            const double s = start + i < samples.size() ? samples[start + i] : 0.0;
            frame[i] = {s * hann, 0.0};
        }
        fft(frame);
        for (std::size_t k = 0; k < kFrame / 2; ++k)
            power[k] += std::norm(frame[k]);
        if (start + kFrame >= samples.size()) break;
    }
    return power;
}
}  // namespace

double rms(const std::vector<float>& samples) {
    if (samples.empty()) return 0.0;
    double sum = 0.0;
    for (float s : samples)
        sum += double(s) * s;
    return std::sqrt(sum / double(samples.size()));
}

double peak(const std::vector<float>& samples) {
    double p = 0.0;
    for (float s : samples)
        p = std::max(p, double(std::fabs(s)));
    return p;
}

double spectralCentroid(const std::vector<float>& samples, int rate) {
    const auto power = powerSpectrum(samples);
    double weighted = 0.0, total = 0.0;
    // Bin 0 is skipped because a constant offset is not a pitch and would pull the mean down.
    for (std::size_t k = 1; k < power.size(); ++k) {
        weighted += power[k] * double(k) * rate / double(kFrame);
        total += power[k];
    }
    return total > 0.0 ? weighted / total : 0.0;
}

double bandShare(const std::vector<float>& samples, int rate, double lowHz, double highHz) {
    const auto power = powerSpectrum(samples);
    double band = 0.0, total = 0.0;
    for (std::size_t k = 1; k < power.size(); ++k) {
        const double hz = double(k) * rate / double(kFrame);
        total += power[k];
        // The upper bound is exclusive, so bands that meet at a frequency do not count the same
        // bin twice.
        if (hz >= lowHz && hz < highHz) band += power[k];
    }
    return total > 0.0 ? band / total : 0.0;
}

// A channel that does not exist gives an empty result. Dividing by 32768 maps -32768 to exactly
// -1, and 32767 lands just under 1.
std::vector<float> channel(const std::vector<short>& interleaved, int channels, int which) {
    std::vector<float> out;
    if (channels < 1 || which < 0 || which >= channels) return out;
    out.reserve(interleaved.size() / channels);
    for (std::size_t i = which; i < interleaved.size(); i += channels)
        out.push_back(interleaved[i] / 32768.0f);
    return out;
}

}  // namespace assetgen
