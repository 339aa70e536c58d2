/*
 * Generates pseudo-random numbers from four 64-bit words of state. Reseeding fills the words from
 * one seed, next() steps them, and unit() and the range() overloads shape one step into a result,
 * so a sequence depends on both the seed and the order of calls. The static Random calls advance
 * the current engine's state.
 */
#include "engine/random.h"

#include "engine/engine.h"

namespace pounce {

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
}  // namespace

void RandomSource::reseed(std::uint64_t seed) {
    // splitmix advances the local copy of seed, so each word differs.
    for (auto& s : s_)
        s = splitmix(seed);
}

std::uint64_t RandomSource::next() {  // xoshiro256**
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

double RandomSource::unit() {
    // Dropping 11 bits leaves 53, which a double holds exactly.
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

int RandomSource::range(int min, int maxExclusive) {
    // An empty range returns before next(), so it uses up no draw.
    if (maxExclusive <= min) return min;
    const std::uint64_t span = static_cast<std::uint64_t>(maxExclusive - min);
    return min + static_cast<int>(next() % span);
}

float RandomSource::range(float min, float max) {
    // Dividing by 2^53 - 1 lets u reach 1, and so max.
    const double u = static_cast<double>(next() >> 11) / static_cast<double>((1ull << 53) - 1);
    return static_cast<float>(min + (max - min) * u);
}

int Random::Range(int min, int maxExclusive) {
    return Engine::current().random().range(min, maxExclusive);
}
float Random::Range(float min, float max) {
    return Engine::current().random().range(min, max);
}
float Random::value() {
    return static_cast<float>(Engine::current().random().unit());
}

}  // namespace pounce
