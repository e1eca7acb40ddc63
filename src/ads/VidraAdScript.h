// The advertising controller: the banner once the video kit has it ready, interstitials and the
// rewarded video on request, and the kit's notifications. One controller outlives scene changes.
//
// Use (every caller goes on at once; a null Instance or an advert that is not ready is skipped):
//   if (VidraAdScript* ads = VidraAdScript::Instance()) ads->ShowInterstitial();
//
// - Instance(): the controller found first, for as long as it lives; when it is gone, the first
//   controller of the loaded scenes (a kept one or the new scene's), else null.
// - Start: the first controller ever started (`created` false) is kept across scene changes.
//   Every start, kept or not, initialises the kit with gameId and testMode and starts the banner
//   sequence: ask whether banner_id is ready, show it at the top centre when it is, else ask again
//   every 0.5 s for as long as the controller lives.
// - ShowInterstitial / ShowRewardedVideo show the default placement / "rewardedVideo" only when
//   the kit says it is ready; otherwise the request is dropped, never queued or retried.
// - The kit is VideoAdKit::shared() (the house kit in the game; none means no adverts). A
//   finished rewarded video grants nothing.
// - gameId and testMode are advertising account settings: scene fields, overruled for a launch by
//   gameIdSetting / testModeSetting (the command line's --ads-game-id and --ads-test-mode).
#pragma once

#include <optional>
#include <string>

#include "platform/ads/AdKits.h"
#include "platform/scene/Component.h"

namespace dd {

class VidraAdScript : public Component, public VideoAdListener {
    DD_COMPONENT(VidraAdScript)
  public:
    ~VidraAdScript() override;

    std::string gameId = "0000000";  // a placeholder; the real one is a setting
    bool testMode = true;
    std::string banner_id = "Banner";

    // True once one controller has been made to outlive scene changes.
    static inline bool created = false;
    // Settings of this launch that overrule every controller's scene values.
    static inline std::optional<std::string> gameIdSetting;
    static inline std::optional<bool> testModeSetting;

    static VidraAdScript* Instance();

    void ShowInterstitial();
    void ShowRewardedVideo();

    void OnVidraAdsReady(std::string_view placementId) override;
    void OnVidraAdsDidError(std::string_view message) override;
    void OnVidraAdsDidStart(std::string_view placementId) override;
    void OnVidraAdsDidFinish(std::string_view placementId, ShowResult result) override;

    void onAwake() override;
    void onStart() override;
    void describe(Describer& d) override;

    // How many times this controller's banner sequence asked whether the banner was ready.
    int bannerChecks() const { return bannerChecks_; }

  private:
    static Sequence BannerSequence(VidraAdScript* self);

    std::string rewardedVideo_id = "rewardedVideo";
    static inline VidraAdScript* _instance = nullptr;
    VideoAdKit* listeningTo_ = nullptr;
    int bannerChecks_ = 0;
    bool registered_ = false;
};

// Puts the controller's class-wide state back to its start-of-process values.
void resetAdState();

}  // namespace dd
