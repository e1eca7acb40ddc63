// The offline house advert kit: its simulated loading, the frequency limit, the one card on screen
// and the banner strip. Everything is worked out from the game clock when the kit is asked.
#include "platform/ads/HouseAds.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/Log.h"
#include "platform/sequence/Time.h"

namespace dd {

namespace {
// Runs both advert kits as one cycle on the game clock: loading, ready, card open, loading again.
// Readiness checks, show requests, overlay() and presses first run advance(), which closes an
// expired card and announces a finished load, so no timer is needed. show() and
// startInterstitial() meet in openCard(), which takes the next card of the deck; closeCard()
// starts the next load. The kits share the card, the load and the interstitial gap, but only cards
// opened through the video kit are reported to listeners.
HouseAds* installedKit = nullptr;
}  // namespace

HouseAds::HouseAds(const Time& clock, std::span<const AdCard> deck) : clock_(clock), deck_(deck) {
    assert(!deck_.empty() && "the house kit needs cards to show");
    cardPlacement_.reserve(64);
    listeners_.reserve(8);
}

// The video slot is left to the VideoAdKit destructor, which clears it if it still holds this kit.
HouseAds::~HouseAds() {
    if (installedKit == this) {
        installedKit = nullptr;
    }
    if (InterstitialKit::shared() == &interstitial_) {
        InterstitialKit::setShared(nullptr);
    }
}

void HouseAds::install(HouseAds* kit) {
    installedKit = kit;
    VideoAdKit::setShared(kit);
    InterstitialKit::setShared(kit != nullptr ? &kit->interstitial_ : nullptr);
}

HouseAds* HouseAds::installed() {
    return installedKit;
}

void HouseAds::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled_ && card_ != nullptr) {
        closeCard(ShowResult::Skipped, now());
    }
}

double HouseAds::now() const {
    return clock_.clock();
}

void HouseAds::startLoading(double from) {
    loading_ = true;
    readyAt_ = from + kLoadSeconds;
}

void HouseAds::advance() {
    // Closing comes before the load check so that one late call can do both. If a card ended at 8
    // s and the kit is next asked at 10 s, the card closes as of 8, its successor is due at 9, and
    // that load is announced in the same call.
    if (card_ != nullptr && now() >= cardEndsAt_) {
        closeCard(ShowResult::Finished, cardEndsAt_);
    }
    if (loading_ && now() >= readyAt_) {
        // Cleared before the callbacks: a listener that asks isReady() re-enters advance() and
        // would otherwise announce the load again.
        loading_ = false;
        notifyReady();
    }
}

bool HouseAds::loaded() const {
    return (videoInitialized_ || interstitial_.isInitialized()) && now() >= readyAt_;
}

bool HouseAds::gapAllows() const {
    // The gap runs from the opening of the last interstitial: one opened at 100 s blocks the next
    // until 190 s. Without the flag, the initial time of 0 would hold the first one back until 90
    // s.
    return !anyInterstitial_ || now() >= lastInterstitialAt_ + kInterstitialGap;
}

bool HouseAds::isDefault(std::string_view placementId) const {
    return placementId.empty() || placementId == kInterstitialPlacement;
}

void HouseAds::initialize(std::string_view gameId, bool testMode) {
    gameId_.assign(gameId);
    testMode_ = testMode;
    Log::info("house adverts: initialised for game \"%s\"%s%s", LogName(gameId).c_str(),
              testMode ? " in test mode" : "", enabled_ ? "" : " (adverts are off)");
    // Only the first initialise of either kit starts the load; a later one leaves readyAt_ alone.
    // The flag is set below because this test reads it.
    if (!videoInitialized_ && !interstitial_.isInitialized()) {
        startLoading(now());
    }
    videoInitialized_ = true;
}

bool HouseAds::isReady(std::string_view placementId) {
    advance();
    return enabled_ && videoInitialized_ && loaded() && card_ == nullptr &&
           (!isDefault(placementId) || gapAllows());
}

void HouseAds::show(std::string_view placementId) {
    if (!isReady(placementId)) {
        ++requestsDropped_;
        return;
    }
    openCard(isDefault(placementId) ? kInterstitialPlacement : placementId,
             placementId == kRewardedPlacement, true);
}

void HouseAds::showBanner(std::string_view placementId) {
    advance();
    // Unlike isReady(), this lets a banner start while a card is open or the gap is running.
    if (!enabled_ || !videoInitialized_ || !loaded()) {
        ++requestsDropped_;
        return;
    }
    (void)placementId;  // one banner strip, whatever its placement is called
    // A repeated call is counted but does not restart the rotation.
    if (!bannerShown_) {
        bannerShown_ = true;
        bannerFirstCard_ = nextCard_;
        bannerSince_ = now();
    }
    ++bannersShown_;
}

void HouseAds::setBannerPosition(BannerPosition position) {
    bannerPosition_ = position;
}

void HouseAds::requestRefused(std::string_view placementId) {
    (void)placementId;
    ++requestsDropped_;
}

void HouseAds::addListener(VideoAdListener& listener) {
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end()) {
        listeners_.push_back(&listener);
    }
}

void HouseAds::removeListener(VideoAdListener& listener) {
    std::erase(listeners_, &listener);
}

void HouseAds::Interstitial::initialize(std::string_view unitId) {
    unitId_.assign(unitId);
    if (!initialized_ && !ads_.videoInitialized_) {
        ads_.startLoading(ads_.now());
    }
    initialized_ = true;
}

void HouseAds::Interstitial::startInterstitial() {
    HouseAds& a = ads_;
    a.advance();
    if (!a.enabled_ || !initialized_ || !a.loaded() || a.card_ != nullptr || !a.gapAllows()) {
        ++a.requestsDropped_;
        return;
    }
    a.openCard(kInterstitialPlacement, false, false);
}

const AdCard& HouseAds::nextCard() {
    const AdCard& card = deck_[nextCard_ % deck_.size()];
    nextCard_ = (nextCard_ + 1) % deck_.size();
    return card;
}

void HouseAds::openCard(std::string_view placementId, bool rewarded, bool fromVideoKit) {
    card_ = &nextCard();
    cardRewarded_ = rewarded;
    cardFromVideoKit_ = fromVideoKit;
    cardEndsAt_ = now() + (rewarded ? kVideoSeconds : kCardSeconds);
    // Kept as a copy because the finish report needs the name long after the caller's view may
    // have gone.
    cardPlacement_.assign(placementId);
    if (!rewarded) {
        anyInterstitial_ = true;
        lastInterstitialAt_ = now();
    }
    ++cardsShown_;
    if (fromVideoKit) {
        for (std::size_t i = 0; i < listeners_.size(); ++i) {
            listeners_[i]->OnVidraAdsDidStart(cardPlacement_);
        }
    }
}

void HouseAds::closeCard(ShowResult result, double at) {
    card_ = nullptr;
    startLoading(at);  // the next card
    if (cardFromVideoKit_) {
        for (std::size_t i = 0; i < listeners_.size(); ++i) {
            listeners_[i]->OnVidraAdsDidFinish(cardPlacement_, result);
        }
    }
}

void HouseAds::notifyReady() {
    // The interstitial kit alone may have started the load; video listeners then hear nothing.
    if (!enabled_ || !videoInitialized_) {
        return;
    }
    for (std::size_t i = 0; i < listeners_.size(); ++i) {
        listeners_[i]->OnVidraAdsReady(kInterstitialPlacement);
        listeners_[i]->OnVidraAdsReady(kRewardedPlacement);
    }
}

AdOverlay HouseAds::overlay() {
    advance();
    AdOverlay o;
    o.testMode = testMode_;
    if (bannerShown_ && enabled_ && !bannerCovered_) {
        // A strip started at 100 s and drawn at 145 s has made 45 / 20, so 2 whole turns, and
        // shows its third card. The clamp keeps a negative value out of the unsigned conversion,
        // where it would be undefined.
        auto turns =
            static_cast<std::size_t>(std::max(0.0, now() - bannerSince_) / kBannerCardSeconds);
        o.banner = &deck_[(bannerFirstCard_ + turns) % deck_.size()];
        o.bannerPosition = bannerPosition_;
    }
    if (card_ != nullptr) {
        o.card = card_;
        o.rewarded = cardRewarded_;
        o.secondsLeft = static_cast<float>(std::max(0.0, cardEndsAt_ - now()));
    }
    return o;
}

bool HouseAds::pressAt(Vec2 canvasPoint) {
    // Run first so that a card whose time is up closes as Finished, and the press is then not
    // consumed.
    advance();
    if (card_ == nullptr) {
        return false;
    }
    // The close button, or anywhere else: either closes the card at once.
    (void)canvasPoint;
    closeCard(ShowResult::Skipped, now());
    return true;
}

bool HouseAds::backPressed() {
    advance();
    if (card_ == nullptr) {
        return false;
    }
    closeCard(ShowResult::Skipped, now());
    return true;
}

}  // namespace dd
