// The offline house advert kit: loading, the frequency limit shared by both kits, the three ways
// to close a card at once, the banner strip, notifications, and a kit that is switched off.
#include "platform/ads/HouseAds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWorld.h"
#include "ads/HouseAdDeck.h"

namespace dd {
namespace {

// Flattens every callback into one line of text, so a test can compare a whole run of events,
// order included, with a plain list of strings.
class Recorder : public VideoAdListener {
  public:
    std::vector<std::string> events;
    void OnVidraAdsReady(std::string_view p) override {
        events.push_back("ready " + std::string(p));
    }
    void OnVidraAdsDidError(std::string_view m) override {
        events.push_back("error " + std::string(m));
    }
    void OnVidraAdsDidStart(std::string_view p) override {
        events.push_back("start " + std::string(p));
    }
    void OnVidraAdsDidFinish(std::string_view p, ShowResult r) override {
        // A result that is neither Finished nor Skipped is written as "failed", so an unexpected
        // one shows up in the compared text.
        const char* how = r == ShowResult::Finished  ? "finished"
                          : r == ShowResult::Skipped ? "skipped"
                                                     : "failed";
        events.push_back("finish " + std::string(p) + " " + how);
    }
};

// A kit as a game would hold it, already loading. `tw` has to stay declared before `ads`, which is
// built on the world's time and so must be constructed after it and destroyed before it.
struct Kit {
    TestWorld tw;
    HouseAds ads{tw.world.time, houseAdDeck()};
    Recorder listener;
    Kit() {
        // The listener joins before initialize, so no event of the load can be missed.
        ads.addListener(listener);
        ads.initialize("1234567", true);
    }
    void wait(float seconds) { tw.stepSeconds(seconds); }
};

TEST(HouseAds, PlacementsAreReadyAfterTheLoadAndAnnounced) {
    Kit k;
    EXPECT_FALSE(k.ads.isReady(kDefaultPlacement));
    // A request made before the load has ended shows nothing and is not kept for later; it is only
    // counted as dropped.
    k.ads.show(kDefaultPlacement);
    EXPECT_EQ(k.ads.requestsDropped(), 1);
    EXPECT_EQ(k.ads.overlay().card, nullptr);
    // The extra 0.05 s carries the clock past the end of the load, so the check does not hang on a
    // frame landing exactly on it.
    k.wait(HouseAds::kLoadSeconds + 0.05f);
    EXPECT_TRUE(k.ads.isReady(kDefaultPlacement));
    EXPECT_TRUE(k.ads.isReady("Banner"));
    // Three placements became ready but only the two video ones are announced, the interstitial
    // first; the banner has to be asked about with isReady.
    EXPECT_EQ(k.listener.events,
              (std::vector<std::string>{"ready interstitial", "ready rewardedVideo"}));
}

TEST(HouseAds, AtMostOneInterstitialInNinetySecondsFromEitherKit) {
    Kit k;
    k.ads.interstitialKit().initialize("house-interstitial");
    k.wait(HouseAds::kLoadSeconds + 0.05f);
    k.ads.show(kDefaultPlacement);
    // The gap is measured from the moment the card is shown, not from its closing, so the clock is
    // read here.
    const double shownAt = k.tw.world.time.clock();
    ASSERT_NE(k.ads.overlay().card, nullptr);
    EXPECT_TRUE(k.ads.backPressed());
    k.wait(HouseAds::kLoadSeconds + 0.05f);  // the next card has loaded, but the limit holds

    EXPECT_FALSE(k.ads.isReady(kDefaultPlacement));
    // This call, refused by the limit, is the one dropped request counted at the end; asking
    // isReady adds nothing to that count.
    k.ads.interstitialKit().startInterstitial();
    EXPECT_EQ(k.ads.overlay().card, nullptr) << "the exit panel's kit shares the limit";
    EXPECT_TRUE(k.ads.isReady("rewardedVideo")) << "a video the player asks for is not limited";

    // Waits only for what is left of the gap, up to half a second before its end, since the two
    // loads above have already used part of it. The 1.0 s wait that follows then ends half a
    // second after the gap.
    k.wait(
        static_cast<float>(shownAt + HouseAds::kInterstitialGap - 0.5 - k.tw.world.time.clock()));
    EXPECT_FALSE(k.ads.isReady(kDefaultPlacement));
    k.wait(1.0f);
    EXPECT_TRUE(k.ads.isReady(kDefaultPlacement));
    k.ads.interstitialKit().startInterstitial();
    EXPECT_NE(k.ads.overlay().card, nullptr);
    // One card came from each kit, and both are added up in the same counter.
    EXPECT_EQ(k.ads.cardsShown(), 2);
    EXPECT_EQ(k.ads.requestsDropped(), 1);
}

TEST(HouseAds, ACardClosesAtOnceWithItsButtonATapOrBackAndByItselfAfterItsTime) {
    enum class Close { Button, Tap, Back, Time };
    for (Close how : {Close::Button, Close::Tap, Close::Back, Close::Time}) {
        // Each way of closing gets a new kit; on a shared one the interstitial limit would hold
        // back the second card.
        Kit k;
        k.wait(HouseAds::kLoadSeconds + 0.05f);
        EXPECT_FALSE(k.ads.pressAt({640.0f, 360.0f})) << "with no card a press is the game's";
        EXPECT_FALSE(k.ads.backPressed());
        // Drops the "ready" events of the load, so that only the start and the finish are left to
        // compare.
        k.listener.events.clear();
        k.ads.show(kDefaultPlacement);
        ASSERT_NE(k.ads.overlay().card, nullptr);
        const AdRect close = HouseAds::kCloseRect;
        switch (how) {
            case Close::Button:
                EXPECT_TRUE(k.ads.pressAt({close.x + close.w / 2, close.y + close.h / 2}));
                break;
            case Close::Tap:
                EXPECT_TRUE(k.ads.pressAt({20.0f, 20.0f}));
                break;
            case Close::Back:
                EXPECT_TRUE(k.ads.backPressed());
                break;
            case Close::Time:
                // Half a second before its time the card must still be up; the next 0.6 s takes it
                // 0.1 s past that time.
                k.wait(HouseAds::kCardSeconds - 0.5f);
                EXPECT_NE(k.ads.overlay().card, nullptr);
                k.wait(0.6f);
                break;
        }
        EXPECT_EQ(k.ads.overlay().card, nullptr);
        // Only a card that ran its full time counts as finished; the button, a tap and back all
        // report it as skipped.
        const char* result =
            how == Close::Time ? "finish interstitial finished" : "finish interstitial skipped";
        EXPECT_EQ(k.listener.events, (std::vector<std::string>{"start interstitial", result}));
    }
}

TEST(HouseAds, ACardThatRanOutLoadsTheNextFromItsOwnEndNotFromWhenTheKitWasNextAsked) {
    // Nobody asks the kit anything while the card is up (a finish menu waiting for its
    // player): the card still went at its time, and the next card loaded from then.
    Kit k;
    k.wait(HouseAds::kLoadSeconds + 0.05f);
    k.ads.show(kDefaultPlacement);
    ASSERT_NE(k.ads.overlay().card, nullptr);
    // One wait spans the card's whole time and the next load, with no call to the kit in between.
    // If the load began only at the next question, the video would not be ready below.
    k.wait(HouseAds::kCardSeconds + HouseAds::kLoadSeconds + 0.1f);
    // Asks for the video and not the interstitial, which the limit could still be holding back.
    EXPECT_TRUE(k.ads.isReady("rewardedVideo"))
        << "the next card has loaded since the last closed by itself";
    EXPECT_EQ(k.ads.requestsDropped(), 0);

    // Asked every frame (as the app does), the card's listeners hear it close on time.
    Kit every;
    every.wait(HouseAds::kLoadSeconds + 0.05f);
    every.ads.show(kDefaultPlacement);
    const double shownAt = every.tw.world.time.clock();
    double heardAt = -1.0;
    // The frame count bounds the loop: if the finish is never heard, heardAt stays at -1 and the
    // comparison below fails instead of the test hanging.
    for (int frame = 0; frame < 720 && heardAt < 0.0; ++frame) {
        every.tw.step();
        every.ads.update();
        if (!every.listener.events.empty() &&
            every.listener.events.back() == "finish interstitial finished") {
            heardAt = every.tw.world.time.clock();
        }
    }
    // The close can be heard only on a frame, hence the small tolerance.
    EXPECT_NEAR(heardAt - shownAt, HouseAds::kCardSeconds, 0.02);
}

TEST(HouseAds, ARequestTheGameGaveUpIsCountedAsDropped) {
    Kit k;
    // Nothing is shown or loaded here: a refusal reported by the game raises the same counter as a
    // request the kit itself drops, whatever the placement.
    k.ads.requestRefused(kDefaultPlacement);
    k.ads.requestRefused("rewardedVideo");
    EXPECT_EQ(k.ads.requestsDropped(), 2);
    EXPECT_EQ(k.ads.cardsShown(), 0);
}

TEST(HouseAds, TheBannerStaysAtTheTopAndTurnsItsCards) {
    Kit k;
    k.ads.showBanner("Banner");
    EXPECT_EQ(k.ads.overlay().banner, nullptr) << "not loaded yet";
    k.wait(HouseAds::kLoadSeconds + 0.05f);
    k.ads.showBanner("Banner");
    k.ads.setBannerPosition(BannerPosition::TopCenter);
    const AdCard* first = k.ads.overlay().banner;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(k.ads.overlay().bannerPosition, BannerPosition::TopCenter);
    EXPECT_TRUE(k.ads.overlay().testMode);
    EXPECT_FALSE(k.ads.pressAt({640.0f, 690.0f})) << "the banner takes no presses";
    // One card's time is enough for a turn. Cards are compared by address, so the deck needs at
    // least two different banner cards.
    k.wait(HouseAds::kBannerCardSeconds);
    EXPECT_NE(k.ads.overlay().banner, nullptr);
    EXPECT_NE(k.ads.overlay().banner, first);
}

TEST(HouseAds, ACoveredBannerIsNotDrawnAndComesBackWithItsCardsTurnedMeanwhile) {
    Kit k;
    k.wait(HouseAds::kLoadSeconds + 0.05f);
    k.ads.showBanner("Banner");
    const AdCard* first = k.ads.overlay().banner;
    ASSERT_NE(first, nullptr);
    k.ads.setBannerCovered(true);
    EXPECT_EQ(k.ads.overlay().banner, nullptr);
    // A full card's time passes while covered, so the card that comes back must differ from the
    // first; covering hides the strip but does not stop its clock.
    k.wait(HouseAds::kBannerCardSeconds);
    EXPECT_EQ(k.ads.overlay().banner, nullptr);
    k.ads.setBannerCovered(false);
    EXPECT_NE(k.ads.overlay().banner, nullptr);
    EXPECT_NE(k.ads.overlay().banner, first) << "the cards turned while it was covered";
}

TEST(HouseAds, SwitchedOffNothingIsEverReadyAndEveryRequestIsDropped) {
    Kit k;
    // The kit was initialised in the constructor and is switched off while still loading, so this
    // load must never come to an end.
    k.ads.setEnabled(false);
    k.ads.interstitialKit().initialize("house-interstitial");
    k.wait(5.0f);
    EXPECT_FALSE(k.ads.isReady(kDefaultPlacement));
    EXPECT_FALSE(k.ads.isReady("rewardedVideo"));
    EXPECT_FALSE(k.ads.isReady("Banner"));
    k.ads.show(kDefaultPlacement);
    k.ads.show("rewardedVideo");
    k.ads.showBanner("Banner");
    k.ads.interstitialKit().startInterstitial();
    AdOverlay o = k.ads.overlay();
    EXPECT_EQ(o.card, nullptr);
    EXPECT_EQ(o.banner, nullptr);
    // Two shows, one banner and one interstitial request make four; the isReady questions do not
    // count.
    EXPECT_EQ(k.ads.requestsDropped(), 4);
    EXPECT_EQ(k.ads.cardsShown(), 0);
    // Not even a "ready" was sent, as the switch came before the load was over.
    EXPECT_TRUE(k.listener.events.empty());
}

TEST(HouseAds, TheInterstitialKitKeepsItsUnitIdAndAKitLeavesItsSlots) {
    TestWorld tw;
    {
        HouseAds ads(tw.world.time, houseAdDeck());
        // Installing fills three slots at once: the video kit's, the interstitial kit's and the
        // one for the house kit itself.
        HouseAds::install(&ads);
        InterstitialKit* kit = InterstitialKit::shared();
        ASSERT_NE(kit, nullptr);
        EXPECT_FALSE(kit->isInitialized());
        kit->initialize("unit-a");
        EXPECT_TRUE(kit->isInitialized());
        EXPECT_FALSE(ads.isInitialized()) << "the two kits are initialised apart";
        // Replaces the id given to initialize, and "unit-b" is what is read back.
        kit->setInterstitialUnitId("unit-b");
        EXPECT_EQ(kit->interstitialUnitId(), "unit-b");
        EXPECT_EQ(VideoAdKit::shared(), &ads);
    }
    // Leaving the block destroyed the kit, and that alone must empty all three slots, or later
    // callers would get a pointer to a dead object.
    EXPECT_EQ(VideoAdKit::shared(), nullptr);
    EXPECT_EQ(InterstitialKit::shared(), nullptr);
    EXPECT_EQ(HouseAds::installed(), nullptr);
}

}  // namespace
}  // namespace dd
