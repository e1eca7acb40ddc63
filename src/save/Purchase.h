// The one rule for paying a purchase with saved coins, shared by the shop scene and the in-run
// shop panel: a price is the number on its label, and a purchase is paid only when it is covered.
#pragma once

#include <optional>
#include <string_view>

namespace dd {

class Text;

// The price written on a label: a decimal 32-bit integer, optionally signed with '+' and
// surrounded by spaces. A negative, empty, non-decimal or out-of-range text is no price (a
// negative price would pay the player for buying), and neither is a missing label.
std::optional<int> readPrice(std::string_view text);
std::optional<int> readPrice(const Text* priceLabel);

// Whether `coins` cover `price`, computed so that no value overflows. A negative price, or coins
// below the price (a negative total from a damaged save included), refuse the purchase.
bool canAfford(int coins, int price);

// The price to take from `coins` for the purchase behind this label, or nothing when the label
// is no price or the coins do not cover it. Taking the returned price from `coins` cannot go
// below zero.
std::optional<int> priceToPay(const Text* priceLabel, int coins);

}  // namespace dd
