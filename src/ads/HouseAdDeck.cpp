// The house advert cards: what the game tells a player between screens instead of someone
// else's advert. Tips, shop items and mission hints take turns.
#include "ads/HouseAdDeck.h"

#include <array>

namespace dd {

namespace {

constexpr std::array<AdCard, 9> kDeck = {{
    {AdCardKind::Tip, "Hold to rise", "Hold anywhere to push the submarine up; let go to sink."},
    {AdCardKind::ShopItem, "Shield", "A bubble that takes one hit for you. Find it in the shop."},
    {AdCardKind::MissionHint, "Three missions",
     "Finish a mission and the next one takes its place."},
    {AdCardKind::Tip, "Watch the signs",
     "A bobbing warning sign means a torpedo comes at that height."},
    {AdCardKind::ShopItem, "Magnet",
     "Upgrade the magnet in the shop and coins come to you for longer."},
    {AdCardKind::MissionHint, "Coins add up", "Coin missions count every coin, across runs too."},
    {AdCardKind::Tip, "Sonic blast", "A sonic blast clears the rocks ahead in one sweep."},
    {AdCardKind::ShopItem, "Revive", "With a revive in stock a crash is not the end of the run."},
    {AdCardKind::MissionHint, "Go the distance",
     "Distance missions want metres in one run: keep going."},
}};

}  // namespace

std::span<const AdCard> houseAdDeck() {
    return kDeck;
}

}  // namespace dd
