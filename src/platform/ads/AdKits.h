// The two advertising kits the game talks to: the video kit (banners, named video placements and
// a default interstitial placement) and the interstitial kit used by the menu's exit panel.
//
// Both are interfaces; the game never knows which kit stands behind them. The app installs one
// (the offline house kit, HouseAds.h) with setShared(); tests install fakes. With none installed,
// shared() is null and callers skip their request. No call waits for an advert, and nothing a kit
// reports grants anything.
//
// Video kit, as the advertising controller uses it:
//   kit->initialize(gameId, testMode);        // every controller start; settings, never secrets
//   kit->addListener(controller);             // the four notifications below
//   if (kit->isReady(kDefaultPlacement)) kit->show(kDefaultPlacement);
//   else kit->requestRefused(kDefaultPlacement);  // counted as dropped
//   if (kit->isReady("Banner")) { kit->showBanner("Banner"); kit->setBannerPosition(TopCenter); }
// Interstitial kit, as the exit panel uses it:
//   if (kit->isInitialized()) { if (kit->interstitialUnitId() != id)
//   kit->setInterstitialUnitId(id); } else kit->initialize(id); kit->startInterstitial(); // shows
//   one when it can; the caller goes on at once
#pragma once

#include <string_view>

namespace dd {

// How a shown placement ended.
enum class ShowResult { Failed, Skipped, Finished };
enum class BannerPosition { TopCenter, BottomCenter };

// The default (interstitial) placement: pass it where a placement name is asked for.
inline constexpr std::string_view kDefaultPlacement{};

class VideoAdListener {
  public:
    virtual ~VideoAdListener() = default;
    virtual void OnVidraAdsReady(std::string_view placementId) = 0;
    virtual void OnVidraAdsDidError(std::string_view message) = 0;
    virtual void OnVidraAdsDidStart(std::string_view placementId) = 0;
    virtual void OnVidraAdsDidFinish(std::string_view placementId, ShowResult result) = 0;
};

class VideoAdKit {
  public:
    virtual ~VideoAdKit();

    // May be called again (by every controller that starts); a later call changes the settings.
    virtual void initialize(std::string_view gameId, bool testMode) = 0;
    virtual bool isInitialized() const = 0;
    // Whether a placement (kDefaultPlacement for the default one) can be shown right now.
    virtual bool isReady(std::string_view placementId) = 0;
    // Shows a placement when it is ready; otherwise the request is dropped (never queued).
    virtual void show(std::string_view placementId) = 0;
    virtual void showBanner(std::string_view placementId) = 0;
    virtual void setBannerPosition(BannerPosition position) = 0;
    // The game asked for a placement that was not ready and gave its request up (a caller that
    // asks isReady first and never calls show): the kit counts it with the requests it dropped
    // itself. Nothing else happens.
    virtual void requestRefused(std::string_view placementId) { (void)placementId; }
    // Listeners stay registered until removed; a listener removes itself before it is destroyed.
    virtual void addListener(VideoAdListener& listener) = 0;
    virtual void removeListener(VideoAdListener& listener) = 0;

    // The kit the game uses, or null (no adverts). A kit that is destroyed uninstalls itself.
    static VideoAdKit* shared();
    static void setShared(VideoAdKit* kit);
};

class InterstitialKit {
  public:
    virtual ~InterstitialKit();

    virtual bool isInitialized() const = 0;
    virtual std::string_view interstitialUnitId() const = 0;
    virtual void setInterstitialUnitId(std::string_view unitId) = 0;
    virtual void initialize(std::string_view unitId) = 0;
    // Loads an interstitial and shows it once loaded, when the kit allows one; returns at once.
    virtual void startInterstitial() = 0;

    static InterstitialKit* shared();
    static void setShared(InterstitialKit* kit);
};

}  // namespace dd
