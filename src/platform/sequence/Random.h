// Seeded chance: integers with an exclusive upper end and floats with both ends included.
// The same seed gives the same numbers on every machine (no library distributions).
#pragma once

#include <cstdint>

namespace dd {

class Random {
  public:
    explicit Random(std::uint64_t seed = 0x5eed) { setSeed(seed); }

    void setSeed(std::uint64_t seed);
    std::uint32_t next();
    // A whole number from min to max - 1; min when max <= min.
    int range(int min, int maxExclusive);
    // A float from min to max, both ends included (either order of the ends).
    float range(float min, float max);
    // A float in [0, 1], both ends included.
    float value();

  private:
    std::uint64_t state_ = 0;
};

}  // namespace dd
