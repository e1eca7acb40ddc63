// Coin arithmetic shared by everything that credits or spends coins: a total never wraps past the
// largest or smallest 32-bit value, it stops there.
#pragma once

#include <cstdint>
#include <limits>

namespace dd {

// total + amount, held at the 32-bit limits instead of overflowing. A player who somehow reaches
// the top keeps the largest total rather than seeing it turn negative.
constexpr std::int32_t addCoins(std::int32_t total, std::int32_t amount) {
    const std::int64_t sum = static_cast<std::int64_t>(total) + amount;
    if (sum > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (sum < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(sum);
}

}  // namespace dd
