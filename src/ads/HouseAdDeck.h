// The game's own advert cards for the offline house kit: tips, shop items and mission hints.
#pragma once

#include <span>

#include "platform/ads/HouseAds.h"

namespace dd {

// The whole deck, in the order the kit shows it; static texts.
std::span<const AdCard> houseAdDeck();

}  // namespace dd
