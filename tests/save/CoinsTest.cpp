// Tests of coin arithmetic: totals stop at the 32-bit limits instead of wrapping, in the helper and
// where the run coordinator credits a run's coins at its end.
#include "save/Coins.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "core/RunScene.h"

namespace dd {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(Coins, AddingStopsAtTheLimitsInsteadOfWrapping) {
    struct Case {
        std::int32_t total;
        std::int32_t amount;
        std::int32_t expected;
    };
    const std::vector<Case> cases = {
        {100, 3, 103},      {100, -30, 70},   {kMax - 5, 5, kMax},  {kMax - 5, 6, kMax},
        {kMax, kMax, kMax}, {kMax, 1, kMax},  {kMin + 5, -5, kMin}, {kMin + 5, -6, kMin},
        {kMin, kMin, kMin}, {kMax, kMin, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " + " << c.amount);
        EXPECT_EQ(addCoins(c.total, c.amount), c.expected);
    }
}

TEST(Coins, ARunCreditedToATotalNearTheTopKeepsTheLargestTotal) {
    runtest::RunScene s;
    s.tw.store().setInt("Coin ammount", kMax - 1);
    s.start();
    s.levelManager->StartLevel();
    s.step(10);
    for (int i = 0; i < 3; ++i) {
        s.levelManager->CoinCollected(Vec2{0.0f, 0.0f});
    }

    s.levelManager->LevelEnded();

    EXPECT_EQ(SaveManager::coinAmmount, kMax);
    s.tw.reopenStore();
    EXPECT_EQ(s.tw.store().getInt("Coin ammount"), kMax);
}

}  // namespace
}  // namespace dd
