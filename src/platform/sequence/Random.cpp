// Seeded chance from a PCG-style generator: small, fast and the same everywhere.
// Floats use 24 bits so that both ends of a range can come out.
#include "platform/sequence/Random.h"

namespace dd {

void Random::setSeed(std::uint64_t seed) {
    state_ = 0;
    next();
    state_ += seed;
    next();
}

std::uint32_t Random::next() {
    std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::range(int min, int maxExclusive) {
    if (maxExclusive <= min) {
        return min;
    }
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<std::int64_t>((next() * span) >> 32));
}

float Random::value() {
    constexpr std::uint32_t kMax = (1u << 24) - 1u;
    return static_cast<float>(next() >> 8) / static_cast<float>(kMax);
}

float Random::range(float min, float max) {
    float v = min + (max - min) * value();
    // Rounding may step just outside the ends; keep the result inside them.
    float lo = min < max ? min : max;
    float hi = min < max ? max : min;
    return v < lo ? lo : (v > hi ? hi : v);
}

}  // namespace dd
