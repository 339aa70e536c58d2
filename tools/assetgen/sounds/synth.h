#pragma once
// A small retro effect synthesiser: layers of oscillators or noise, each with its own pitch sweep,
// vibrato, envelope, filters and drive, summed and brought to a chosen peak.
#include <cstdint>
#include <vector>

namespace assetgen {

enum class Wave { Sine, Square, Pulse, Triangle, Saw, Noise };

struct Envelope {
    double attack = 0.005;
    double decay = 0.0;
    double sustain = 1.0;  // level held after the decay, 0..1
    double release = 0.05;
    // Level at time t of a note sounding for `duration` seconds (its release included).
    double at(double t, double duration) const;
};

struct Voice {
    Wave wave = Wave::Sine;
    double freq =
        440.0;  // Hz at the start; for noise, how often a new value is drawn (0: every sample)
    double freqEnd = 440.0;  // Hz at the end of the note
    bool exponentialSweep = true;
    double duty = 0.5;                             // pulse width
    double vibratoRate = 0.0, vibratoDepth = 0.0;  // Hz; depth as a fraction of the pitch
    double lowpass = 0.0, lowpassEnd = 0.0;        // Hz, 0 for none; swept like the pitch
    double highpass = 0.0;
    double drive = 1.0;  // 1 clean; more rounds the wave into saturation
    double gain = 1.0;
    Envelope envelope;
    std::uint32_t seed = 1;
};

// Adds one note of `voice` lasting `duration` seconds to `out`, starting at sample `start`.
// With `wrap`, samples past the end continue at the beginning: a loop has no seam.
void renderVoice(const Voice& voice, double duration, int rate, std::int64_t start,
                 std::vector<float>& out, bool wrap);

// Scales so that the largest sample is `peak` (a silent buffer stays silent).
void normalise(std::vector<float>& samples, double peak);

}  // namespace assetgen
