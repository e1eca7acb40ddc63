// The price rule every shop uses: what a price label may say, and an affordability test that
// neither overflows nor lets a negative price pay the player.
#include "save/Purchase.h"

#include <gtest/gtest.h>

#include <limits>

#include "TestWorld.h"
#include "platform/Log.h"
#include "platform/media/Widgets.h"

namespace dd {
namespace {

// Three tables drive readPrice, canAfford and priceToPay in turn, the last joining the other two
// questions: what the label says and whether the coins cover it. The int limits supply the rows
// where careless arithmetic would overflow.
constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

TEST(Purchase, APriceIsADecimal32BitIntegerThatIsNotNegative) {
    struct Case {
        const char* text;
        std::optional<int> price;
    };
    // A refused text gives no value rather than a clamped one: 2147483648 is one past kMax. The
    // minus sign itself is refused, so "-0" fails although it equals zero, and leading zeros do
    // not mean octal.
    const Case cases[] = {
        {"0", 0},
        {"250", 250},
        {"007", 7},
        {" 120 ", 120},
        {"+15", 15},
        {"2147483647", kMax},
        {"-1", std::nullopt},
        {"-0", std::nullopt},
        {"2147483648", std::nullopt},
        {"99999999999", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"12.5", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"100 coins", std::nullopt},
        {"+-5", std::nullopt},
        {"++5", std::nullopt},
        {"FREE", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readPrice(c.text), c.price) << '"' << c.text << '"';
    }
}

TEST(Purchase, AffordabilityNeverOverflows) {
    struct Case {
        int coins;
        int price;
        bool affordable;
    };
    // Computing coins - price would overflow for kMin with 1 and for kMax with kMin. A bare coins
    // >= price would accept 50 for -10, and a balance of -5 cannot pay even 0.
    const Case cases[] = {
        {100, 100, true}, {100, 101, false}, {0, 0, true},        {kMax, kMax, true},
        {kMax, 0, true},  {0, kMax, false},  {kMin, 1, false},    {kMin, kMax, false},
        {-5, 0, false},   {50, -10, false},  {kMax, kMin, false}, {10, -1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(canAfford(c.coins, c.price), c.affordable) << c.coins << " for " << c.price;
    }
}

TEST(Purchase, ThePriceToPayComesFromTheLabelAndIsRefusedWhenNotCovered) {
    TestWorld tw;
    Text& label = tw.add<Text>(tw.object("Speed Price"));
    struct Case {
        const char* text;
        int coins;
        std::optional<int> pay;
    };
    const Case cases[] = {
        {"100", 100, 100},           {"100", 99, std::nullopt}, {"-100", 5, std::nullopt},
        {"abc", 1000, std::nullopt}, {"1", kMin, std::nullopt},
    };
    for (const Case& c : cases) {
        label.text = c.text;
        EXPECT_EQ(priceToPay(&label, c.coins), c.pay) << c.text << " with " << c.coins;
    }
    // The loop already tried "-100", so an older message could satisfy the check below.
    Log::clear();
    label.text = "-100";
    EXPECT_FALSE(priceToPay(&label, 0).has_value());
    EXPECT_TRUE(Log::contains("price label 'Speed Price' shows \"-100\""));
    // With kMax coins, only the null label can cause the refusal.
    EXPECT_FALSE(priceToPay(nullptr, kMax).has_value());
    EXPECT_TRUE(Log::contains("has no price label"));
}

}  // namespace
}  // namespace dd
