/*
 * Adds notes to a float buffer one sample at a time, then scales the finished mix to a peak. For
 * each sample the swept pitch drives an oscillator or a held noise value, which passes through
 * low-pass, high-pass and drive before gain and envelope are applied. Phase, filter memory and
 * noise state live only for one renderVoice call, so notes don't influence each other. Because
 * normalise scales whatever the buffer holds, it belongs after the last note has been added.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {
constexpr double kTau = 6.283185307179586;

// A small deterministic noise source: the same seed gives the same noise everywhere.
struct NoiseSource {
    std::uint32_t state;
    // A xorshift state of zero would stay zero forever, so a zero seed is swapped for a fixed
    // non-zero one.
    explicit NoiseSource(std::uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return double(state) / 2147483647.5 - 1.0;
    }
};

double sweep(double from, double to, double progress, bool exponential) {
    // Equal times give equal pitch ratios: 440 to 880 Hz passes 622 Hz halfway, where the linear
    // sweep passes 660. The ratio needs both ends above zero, so other values use the straight
    // line.
    if (exponential && from > 0.0 && to > 0.0) return from * std::pow(to / from, progress);
    return from + (to - from) * progress;
}

double oscillator(Wave wave, double phase, double duty) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(kTau * phase);
        case Wave::Square:
            return phase < 0.5 ? 1.0 : -1.0;
        case Wave::Pulse:
            return phase < duty ? 1.0 : -1.0;
        case Wave::Triangle:
            return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
        case Wave::Saw:
            return 2.0 * phase - 1.0;
        case Wave::Noise:
            return 0.0;
    }
    return 0.0;
}

// One-pole smoothing coefficient for a cutoff in Hz.
double onePole(double cutoff, int rate) {
    return 1.0 - std::exp(-kTau * cutoff / rate);
}
}  // namespace

double Envelope::at(double t, double duration) const {
    if (t < 0.0 || t >= duration) return 0.0;
    double level;
    if (attack > 0.0 && t < attack)
        level = t / attack;
    else if (decay > 0.0 && t < attack + decay)
        level = 1.0 - (1.0 - sustain) * (t - attack) / decay;
    else
        level = sustain;
    // Release multiplies the level reached so far, so short notes still fade out: with attack,
    // release and duration all 0.1, the level at 0.05 is 0.5 * 0.5 = 0.25.
    const double untilEnd = duration - t;
    if (release > 0.0 && untilEnd < release) level *= untilEnd / release;
    return level;
}

void renderVoice(const Voice& v, double duration, int rate, std::int64_t start,
                 std::vector<float>& out, bool wrap) {
    const auto count = static_cast<std::int64_t>(std::llround(duration * rate));
    const auto size = static_cast<std::int64_t>(out.size());
    if (count <= 0 || size == 0) return;
    NoiseSource noise(v.seed);
    double phase = 0.0, held = noise.next(), lowState = 0.0, highInput = 0.0, highState = 0.0;
    const double highA = v.highpass > 0.0 ? std::exp(-kTau * v.highpass / rate) : 0.0;
    // Dividing by tanh(drive) keeps an input of 1 at 1, so more drive changes the shape without
    // lowering the peak.
    const double driveNorm = v.drive > 1.0 ? std::tanh(v.drive) : 1.0;
    for (std::int64_t i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        const double progress = double(i) / double(count);
        double freq = sweep(v.freq, v.freqEnd, progress, v.exponentialSweep);
        if (v.vibratoDepth > 0.0) freq *= 1.0 + v.vibratoDepth * std::sin(kTau * v.vibratoRate * t);
        double s;
        if (v.wave == Wave::Noise) {
            // Noise drawn afresh `freq` times a second: lower rates sound lower, as on old chips.
            if (freq <= 0.0) {
                held = noise.next();
            } else {
                phase += freq / rate;
                if (phase >= 1.0) {
                    phase -= std::floor(phase);
                    held = noise.next();
                }
            }
            s = held;
        } else {
            s = oscillator(v.wave, phase, v.duty);
            // Deep vibrato can push the pitch below zero; the phase then stands still instead of
            // running backwards.
            phase += std::max(0.0, freq) / rate;
            phase -= std::floor(phase);
        }
        if (v.lowpass > 0.0) {
            const double cutoff =
                sweep(v.lowpass, v.lowpassEnd > 0.0 ? v.lowpassEnd : v.lowpass, progress, true);
            // The cutoff moves during the note, so the coefficient is worked out again for each
            // sample, capped just below half the sample rate.
            lowState += onePole(std::min(cutoff, 0.45 * rate), rate) * (s - lowState);
            s = lowState;
        }
        if (v.highpass > 0.0) {
            highState = highA * (highState + s - highInput);
            highInput = s;
            s = highState;
        }
        if (v.drive > 1.0) s = std::tanh(v.drive * s) / driveNorm;
        s *= v.gain * v.envelope.at(t, duration);
        // The double remainder also handles negative positions: -3 in a buffer of 100 becomes 97.
        // Without wrap only the write is skipped, so a note starting before the buffer enters
        // mid-sound.
        std::int64_t at = start + i;
        if (wrap)
            at = ((at % size) + size) % size;
        else if (at < 0 || at >= size)
            continue;
        out[static_cast<std::size_t>(at)] += static_cast<float>(s);
    }
}

void normalise(std::vector<float>& samples, double peak) {
    float largest = 0.0f;
    for (float s : samples)
        largest = std::max(largest, std::fabs(s));
    if (largest <= 0.0f) return;
    const float scale = static_cast<float>(peak) / largest;
    for (float& s : samples)
        s *= scale;
}

}  // namespace assetgen
