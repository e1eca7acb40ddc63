// The SDL backend's advert overlay: the house adverts' banner strip, or a full-screen card with
// its close button, over everything (the kit decides what shows; the backend only draws it).
#include <cmath>
#include <cstdio>

#include "platform/ads/HouseAds.h"
#include "platform/sdl/SdlImpl.h"

namespace dd {

namespace {

SDL_FRect windowRect(const CanvasFit& fit, const AdRect& r) {
    Vec2 topLeft = fit.toWindow({r.x, r.y + r.h});
    return {topLeft.x, topLeft.y, r.w * fit.scale, r.h * fit.scale};
}

}  // namespace

// The house adverts over everything: the banner strip, or a full-screen card with its close
// button (the kit decides what shows; the backend only draws it).
void SdlBackend::Impl::drawAdverts(const CanvasFit& fit) {
    HouseAds* ads = HouseAds::installed();
    if (ads == nullptr) {
        return;
    }
    AdOverlay ov = ads->overlay();
    const Color white{1.0f, 1.0f, 1.0f, 1.0f};
    const Color secondary{0.72f, 0.78f, 0.85f, 1.0f};
    const SdlTexture* panel = texture("panel");
    if (ov.banner != nullptr && panel != nullptr) {
        const AdRect& r = ov.bannerPosition == BannerPosition::BottomCenter
                              ? HouseAds::kBannerBottomRect
                              : HouseAds::kBannerTopRect;
        SDL_FRect d = windowRect(fit, r);
        // Pinned to the window's top (or bottom) edge, however tall the window is.
        d.y += ov.bannerPosition == BannerPosition::BottomCenter ? fit.offsetY : -fit.offsetY;
        tint(panel->texture, white);
        drawSliced(*panel, d, fit.scale);
        int px = static_cast<int>(std::lround(24.0f * fit.scale));
        drawText(ov.banner->title, d.x + d.w * 0.5f,
                 d.y + d.h * 0.5f - static_cast<float>(px) * 0.62f, px, 0, white);
    }
    if (ov.card == nullptr || panel == nullptr) {
        return;
    }
    if (const SdlTexture* dim = texture("white")) {
        tint(dim->texture, {0.0f, 0.0f, 0.0f, 0.55f});
        SDL_FRect all{0.0f, 0.0f, static_cast<float>(fit.windowWidth),
                      static_cast<float>(fit.windowHeight)};
        SDL_RenderCopyF(renderer, dim->texture, nullptr, &all);
    }
    SDL_FRect d = windowRect(fit, HouseAds::kCardRect);
    tint(panel->texture, white);
    drawSliced(*panel, d, fit.scale);
    float k = fit.scale;
    auto size = [k](float canvasPx) { return static_cast<int>(std::lround(canvasPx * k)); };
    if (ov.testMode) {
        drawText("Test advert", d.x + 32.0f * k, d.y + 24.0f * k, size(24.0f), -1, secondary);
    }
    drawText(ov.card->title, d.x + d.w * 0.5f, d.y + 96.0f * k, size(56.0f), 0, white);
    drawWrapped(ov.card->body, d.x + d.w * 0.5f, d.y + 200.0f * k, d.w - 120.0f * k, size(32.0f),
                secondary);
    char left[32];
    std::snprintf(left, sizeof left, "%s %d s", ov.rewarded ? "Video ends in" : "Closes in",
                  static_cast<int>(std::ceil(ov.secondsLeft)));
    drawText(left, d.x + d.w * 0.5f, d.y + d.h - 64.0f * k, size(28.0f), 0, secondary);
    if (const SdlTexture* close = texture("close")) {
        SDL_FRect c = windowRect(fit, HouseAds::kCloseRect);
        tint(close->texture, white);
        SDL_RenderCopyF(renderer, close->texture, nullptr, &c);
    }
}

}  // namespace dd
