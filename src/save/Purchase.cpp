// Reading a price label and the affordability test, in one place for every shop of the game.
#include "save/Purchase.h"

#include <charconv>
#include <cstdint>

#include "platform/Log.h"
#include "platform/media/Widgets.h"

namespace dd {

namespace {
// Turns a price label into a number and decides whether the coins cover it. In priceToPay the
// label is read first, with a missing or unreadable one logged, and then compared with the coins;
// an empty result means no purchase. The coin total is not changed here, so subtracting the price
// is left to the caller.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
}  // namespace

std::optional<int> readPrice(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    // from_chars does not accept a leading '+', so one is removed first.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    // Digits only from here: a sign after '+' or a '-' in front is refused.
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return std::nullopt;
    }
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // Both tests are needed: "12a" parses as 12 but stops early, while 2147483648 is out of range.
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

std::optional<int> readPrice(const Text* priceLabel) {
    if (priceLabel == nullptr) {
        Log::error("a buy button has no price label; the purchase is refused");
        return std::nullopt;
    }
    std::optional<int> price = readPrice(priceLabel->text);
    if (!price) {
        Log::error("price label '%s' shows \"%s\", which is not a price; the purchase is refused",
                   LogName(priceLabel->object().name).c_str(), LogName(priceLabel->text).c_str());
    }
    return price;
}

bool canAfford(int coins, int price) {
    // Widened to 64 bits because -2147483648 minus 1 would overflow an int.
    return price >= 0 && static_cast<std::int64_t>(coins) - static_cast<std::int64_t>(price) >= 0;
}

std::optional<int> priceToPay(const Text* priceLabel, int coins) {
    std::optional<int> price = readPrice(priceLabel);
    if (!price || !canAfford(coins, *price)) {
        return std::nullopt;
    }
    return price;
}

}  // namespace dd
