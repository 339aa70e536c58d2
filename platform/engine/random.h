#pragma once
// The one seeded random source. Its own formulas (not the standard library's distributions)
// so that a seed gives the same numbers with every compiler and library.
#include <cstdint>

namespace pounce {

class RandomSource {
  public:
    explicit RandomSource(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);
    std::uint64_t next();
    // Uniform in [0, 1).
    double unit();
    // Uniform integer in [min, maxExclusive); min when the range is empty.
    int range(int min, int maxExclusive);
    // Uniform float in [min, max], both ends included.
    float range(float min, float max);

  private:
    std::uint64_t s_[4];
};

// The game's random calls (draw from the running engine's source).
struct Random {
    static int Range(int min, int maxExclusive);
    static float Range(float min, float max);
    static float value();
};

}  // namespace pounce
