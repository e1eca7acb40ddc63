// The advertising controller: kept across scenes once, the banner retried until ready, requests
// that never wait, and a kit's notifications that only reach the log.
#include "ads/VidraAdScript.h"

#include <algorithm>
#include <vector>

#include "platform/Log.h"
#include "platform/files/Describe.h"
#include "platform/scene/Node.h"
#include "platform/scene/Object.h"

namespace dd {

namespace {

// The controllers of the loaded scenes, in the order they were created: what a search of the
// loaded scenes finds.
std::vector<VidraAdScript*>& controllers() {
    // Built on the first call, so the list exists before any controller adds itself.
    static std::vector<VidraAdScript*> list;
    return list;
}

}  // namespace

VidraAdScript::~VidraAdScript() {
    // A kit that is no longer the shared one may already be gone, so its pointer is only compared
    // here and never called through.
    if (listeningTo_ != nullptr && VideoAdKit::shared() == listeningTo_) {
        listeningTo_->removeListener(*this);
    }
    // A controller destroyed before `onAwake` ran was never put in the list.
    if (registered_) {
        std::erase(controllers(), this);
    }
    if (_instance == this) {
        _instance = nullptr;
    }
}

// Caches the controller that woke first among those still alive. The destructor clears the cache,
// so the next call picks the new front of the list, or gives null when the list is empty.
VidraAdScript* VidraAdScript::Instance() {
    if (_instance == nullptr && !controllers().empty()) {
        _instance = controllers().front();
    }
    return _instance;
}

void VidraAdScript::onAwake() {
    registered_ = true;
    controllers().push_back(this);
    // A setting that holds a value wins, even a `testMode` of false; an unset one leaves the
    // component's own value.
    if (gameIdSetting) {
        gameId = *gameIdSetting;
    }
    if (testModeSetting) {
        testMode = *testModeSetting;
    }
}

void VidraAdScript::onStart() {
    // `created` is shared by the class, so only the first controller to start marks its topmost
    // ancestor as kept; later ones leave their objects as they are.
    if (!created) {
        Object* root = &object();
        while (root->node.parent() != nullptr) {
            root = &root->node.parent()->object();
        }
        root->keepAcrossScenes = true;
        created = true;
        Log::debug("Ads: \"%s\" is kept across scenes", LogName(object().name).c_str());
    }
    if (VideoAdKit* kit = VideoAdKit::shared(); kit != nullptr) {
        kit->initialize(gameId, testMode);
        // Starting again with the same kit must not add this listener twice.
        if (listeningTo_ != kit) {
            kit->addListener(*this);
            listeningTo_ = kit;
        }
    }
    // Runs even with no kit yet, since the sequence looks up the shared one at each check.
    run(BannerSequence(this), "Banner");
}

// Checks at once, then every half second: a banner ready at the third check shows about 1 s after
// the first, with `bannerChecks_` raised by 3. It ends once the banner is shown.
Sequence VidraAdScript::BannerSequence(VidraAdScript* self) {
    for (;;) {
        ++self->bannerChecks_;
        VideoAdKit* kit = VideoAdKit::shared();
        if (kit != nullptr && kit->isReady(self->banner_id)) {
            kit->showBanner(self->banner_id);
            kit->setBannerPosition(BannerPosition::TopCenter);
            co_return;
        }
        co_await seconds(0.5f);
    }
}

void VidraAdScript::ShowInterstitial() {
    VideoAdKit* kit = VideoAdKit::shared();
    if (kit == nullptr) {
        return;
    }
    if (kit->isReady(kDefaultPlacement)) {
        kit->show(kDefaultPlacement);
    } else {
        kit->requestRefused(kDefaultPlacement);  // dropped: no queue, no retry
    }
}

void VidraAdScript::ShowRewardedVideo() {
    VideoAdKit* kit = VideoAdKit::shared();
    if (kit == nullptr) {
        return;
    }
    if (kit->isReady(rewardedVideo_id)) {
        kit->show(rewardedVideo_id);
    } else {
        kit->requestRefused(rewardedVideo_id);
    }
}

void VidraAdScript::OnVidraAdsReady(std::string_view placementId) {
    // A `string_view` need not end in a null character, so the length is passed along.
    Log::debug("Ads: placement \"%.*s\" is ready", static_cast<int>(placementId.size()),
               placementId.data());
}

void VidraAdScript::OnVidraAdsDidError(std::string_view message) {
    (void)message;
}

void VidraAdScript::OnVidraAdsDidStart(std::string_view placementId) {
    (void)placementId;
}

void VidraAdScript::OnVidraAdsDidFinish(std::string_view placementId, ShowResult result) {
    (void)placementId;
    if (result == ShowResult::Failed) {
        Log::debug("Reward ad failed");
    }
}

void VidraAdScript::describe(Describer& d) {
    Component::describe(d);
    d.field("gameId", gameId);
    d.field("testMode", testMode);
    d.field("banner_id", banner_id);
    d.operation<&VidraAdScript::ShowInterstitial>("ShowInterstitial");
    d.operation<&VidraAdScript::ShowRewardedVideo>("ShowRewardedVideo");
}

// `_instance` and the list are not reset here, because each controller removes itself from them
// when destroyed.
void resetAdState() {
    VidraAdScript::created = false;
    VidraAdScript::gameIdSetting.reset();
    VidraAdScript::testModeSetting.reset();
}

void registerAdTypes() {
    ComponentRegistry::add<VidraAdScript>(VidraAdScript::kTypeName);
}

}  // namespace dd
