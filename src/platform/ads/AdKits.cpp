// The slots of the installed advertising kits. A kit leaves its slot when it is destroyed, so a
// controller that outlives it finds none instead of a dangling one.
#include "platform/ads/AdKits.h"

namespace dd {

namespace {
VideoAdKit* sharedVideo = nullptr;
InterstitialKit* sharedInterstitial = nullptr;
}  // namespace

VideoAdKit::~VideoAdKit() {
    if (sharedVideo == this) {
        sharedVideo = nullptr;
    }
}

VideoAdKit* VideoAdKit::shared() {
    return sharedVideo;
}

void VideoAdKit::setShared(VideoAdKit* kit) {
    sharedVideo = kit;
}

InterstitialKit::~InterstitialKit() {
    if (sharedInterstitial == this) {
        sharedInterstitial = nullptr;
    }
}

InterstitialKit* InterstitialKit::shared() {
    return sharedInterstitial;
}

void InterstitialKit::setShared(InterstitialKit* kit) {
    sharedInterstitial = kit;
}

}  // namespace dd
