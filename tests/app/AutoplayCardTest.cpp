// The pilot and an advert card, as a player meets one: nothing behind the card is tapped or
// thrust while it is up; the pilot closes it first, after a player's pause.
#include <gtest/gtest.h>

#include "ads/HouseAdDeck.h"
#include "app/Autoplay.h"
#include "platform/ads/HouseAds.h"
#include "scenes/GameScenes.h"

namespace dd {
namespace {

using scenetest::GameScenes;

TEST_F(GameScenes, ThePilotClosesACardBeforeItTouchesAnythingBehindIt) {
    HouseAds ads(world.time, houseAdDeck());
    HouseAds::install(&ads);
    ads.initialize("1234567", false);
    open("GamePlay");
    stepSeconds(HouseAds::kLoadSeconds + 0.1f);
    ads.show(kDefaultPlacement);
    ASSERT_NE(ads.overlay().card, nullptr);

    Autoplay pilot(1);
    int framesWithCard = 0;
    for (int i = 0; i < 120 && ads.overlay().card != nullptr; ++i) {
        pilot.beforeFrame(world);
        EXPECT_FALSE(world.input.getButton("Fire1"));
        step();
        EXPECT_TRUE(shown("PlayTrigger")) << "the start control behind the card was not tapped";
        ++framesWithCard;
    }
    EXPECT_EQ(ads.overlay().card, nullptr) << "the pilot closed the card";
    EXPECT_GE(framesWithCard, 15) << "after a player's pause, not at once";
    // Then the game behind it: the pilot dives.
    for (int i = 0; i < 120 && shown("PlayTrigger"); ++i) {
        pilot.beforeFrame(world);
        step();
    }
    EXPECT_FALSE(shown("PlayTrigger"));
    HouseAds::install(nullptr);
}

}  // namespace
}  // namespace dd
