// The offline house advert kit: both advertising kits in one, showing the game's own cards (a tip,
// a shop item, a mission hint) over the game. It never touches the network and grants nothing.
//
// What it does, all in game time read from the world's clock:
// - Loading: the first initialise (of either kit) starts a simulated load of kLoadSeconds; after a
//   card closes the next one loads for kLoadSeconds again. A placement is ready when the kit is
//   enabled, initialised, loaded and no card is on screen.
// - Frequency limit: at most one interstitial (the video kit's default placement or the
//   interstitial kit's start) every kInterstitialGap seconds; the first may come at once. The
//   rewarded video, which a player asks for, is not limited.
// - Interstitial and rewarded video: one full-screen card at a time. The player closes it at once
//   with its close button, a tap anywhere or the back key; otherwise it closes by itself after
//   kCardSeconds (kVideoSeconds for the rewarded video). Closed early it reports Skipped, after its
//   time Finished. The game runs on beneath it: no card waits for anything or gates anything.
// - Banner: once shown it stays, a strip at the top centre (or bottom centre) showing one card of
//   the deck after another, kBannerCardSeconds each. It takes no presses, and is not drawn while
//   a panel of the game covers its place.
// - Disabled (--no-ads): never ready; every show, banner and start request is dropped and counted,
//   and so is a request the game gave up because nothing was ready (requestRefused).
// - gameId and test mode are only remembered (test mode labels the cards "Test advert").
//
// For a window backend: draw overlay() over the frame (banner strip in kBannerRect, the dimmed
// screen and the card in kCardRect with its close button in kCloseRect; canvas units of the
// 1280x720 interface, origin at the lower left). The kit is the world input's PressOverlay while
// it shows: each press and back key goes to pressAt() and backPressed() before the game sees it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/ads/AdKits.h"
#include "platform/media/Input.h"

namespace dd {

class Time;

enum class AdCardKind { Tip, ShopItem, MissionHint };

// One card of the deck; its texts live as long as the deck (static texts).
struct AdCard {
    AdCardKind kind = AdCardKind::Tip;
    std::string_view title;
    std::string_view body;
};

// A rectangle on the interface canvas, from its lower-left corner.
struct AdRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    constexpr bool contains(Vec2 p) const {
        return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h;
    }
};

// What is on screen now.
struct AdOverlay {
    const AdCard* banner = nullptr;  // null: no banner strip
    BannerPosition bannerPosition = BannerPosition::TopCenter;
    const AdCard* card = nullptr;  // null: no full-screen card
    bool rewarded = false;         // the card is the rewarded video
    float secondsLeft = 0.0f;      // until the card closes by itself
    bool testMode = false;         // label the adverts "Test advert"
};

class HouseAds final : public VideoAdKit, public PressOverlay {
  public:
    static constexpr float kLoadSeconds = 1.0f;
    static constexpr float kInterstitialGap = 90.0f;
    static constexpr float kCardSeconds = 8.0f;
    static constexpr float kVideoSeconds = 10.0f;
    static constexpr float kBannerCardSeconds = 20.0f;
    static constexpr AdRect kBannerTopRect{460.0f, 656.0f, 360.0f, 56.0f};
    static constexpr AdRect kBannerBottomRect{460.0f, 8.0f, 360.0f, 56.0f};
    static constexpr AdRect kCardRect{200.0f, 100.0f, 880.0f, 520.0f};
    static constexpr AdRect kCloseRect{976.0f, 516.0f, 88.0f, 88.0f};
    // The name under which the default placement is reported to listeners.
    static constexpr std::string_view kInterstitialPlacement = "interstitial";
    static constexpr std::string_view kRewardedPlacement = "rewardedVideo";

    // The deck must not be empty and must outlive the kit.
    HouseAds(const Time& clock, std::span<const AdCard> deck);
    ~HouseAds() override;
    HouseAds(const HouseAds&) = delete;
    HouseAds& operator=(const HouseAds&) = delete;

    // Installs this kit (or none) in both kit slots and as the one to draw.
    static void install(HouseAds* kit);
    static HouseAds* installed();

    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }

    // Video kit.
    void initialize(std::string_view gameId, bool testMode) override;
    bool isInitialized() const override { return videoInitialized_; }
    bool isReady(std::string_view placementId) override;
    void show(std::string_view placementId) override;
    void showBanner(std::string_view placementId) override;
    void setBannerPosition(BannerPosition position) override;
    void requestRefused(std::string_view placementId) override;
    void addListener(VideoAdListener& listener) override;
    void removeListener(VideoAdListener& listener) override;

    // The interstitial kit: the same cards, the same frequency limit.
    InterstitialKit& interstitialKit() { return interstitial_; }

    // Brings the kit up to the game clock: a card whose time ran out closes (its listeners hear
    // it now) and a finished load is announced. The app calls it every frame; every question
    // asked of the kit does it too. Times are kept from when things were due, not from when
    // the kit was next asked: the next card's load starts when the last one closed by itself.
    void update() { advance(); }

    // A panel of the game over the banner's place (the settings) covers the strip: it is not
    // drawn while covered and comes back as it would have been, its cards turning meanwhile.
    void setBannerCovered(bool covered) { bannerCovered_ = covered; }

    // Drawing and input.
    AdOverlay overlay();
    BannerPosition bannerPosition() const { return bannerPosition_; }
    bool pressAt(Vec2 canvasPoint) override;
    bool backPressed() override;

    // What happened, for tests and the log.
    int cardsShown() const { return cardsShown_; }
    int bannersShown() const { return bannersShown_; }
    int requestsDropped() const { return requestsDropped_; }
    const std::string& gameId() const { return gameId_; }
    bool testMode() const { return testMode_; }

  private:
    class Interstitial final : public InterstitialKit {
      public:
        explicit Interstitial(HouseAds& ads) : ads_(ads) {}
        bool isInitialized() const override { return initialized_; }
        std::string_view interstitialUnitId() const override { return unitId_; }
        void setInterstitialUnitId(std::string_view unitId) override { unitId_.assign(unitId); }
        void initialize(std::string_view unitId) override;
        void startInterstitial() override;

      private:
        HouseAds& ads_;
        bool initialized_ = false;
        std::string unitId_;
    };

    double now() const;
    void startLoading(double from);
    // Brings the kit up to the clock: a finished load is announced, a card whose time ran closes.
    void advance();
    bool loaded() const;
    bool gapAllows() const;
    bool isDefault(std::string_view placementId) const;
    void openCard(std::string_view placementId, bool rewarded, bool fromVideoKit);
    // `at`: when the card went, on the game clock (its own end when it ran out).
    void closeCard(ShowResult result, double at);
    const AdCard& nextCard();
    void notifyReady();

    const Time& clock_;
    std::span<const AdCard> deck_;
    std::size_t nextCard_ = 0;
    bool enabled_ = true;

    bool videoInitialized_ = false;
    std::string gameId_;
    bool testMode_ = false;
    Interstitial interstitial_{*this};

    bool loading_ = false;  // a load is under way and not yet announced
    double readyAt_ = 0.0;
    bool anyInterstitial_ = false;
    double lastInterstitialAt_ = 0.0;

    const AdCard* card_ = nullptr;
    bool cardRewarded_ = false;
    bool cardFromVideoKit_ = false;
    double cardEndsAt_ = 0.0;
    std::string cardPlacement_;

    bool bannerShown_ = false;
    bool bannerCovered_ = false;
    std::size_t bannerFirstCard_ = 0;
    double bannerSince_ = 0.0;
    BannerPosition bannerPosition_ = BannerPosition::TopCenter;

    std::vector<VideoAdListener*> listeners_;
    int cardsShown_ = 0;
    int bannersShown_ = 0;
    int requestsDropped_ = 0;
};

}  // namespace dd
