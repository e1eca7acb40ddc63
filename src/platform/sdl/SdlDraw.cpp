// The desktop backend's frame, in three passes: the world through the camera (sprites in
// drawing-layer and order, tiled materials), its particles, then the interface canvas letterboxed
// over it (images, buttons with a pressed look, texts), each object at its animator's pose. The
// copies of the three passes share one budget of pixels and copies a frame (DrawBudget.h).
#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/media/Animator.h"
#include "platform/media/DrawingLayers.h"
#include "platform/media/ParticleEmitter.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/media/Widgets.h"
#include "platform/scene/World.h"
#include "platform/sdl/SdlImpl.h"

namespace dd {

namespace {

// The drawing layers from the back: a renderer's layer name picks its rank.
int layerRank(const std::string& name) {
    // The engine's one list of drawing layers; a name set by code that is not in it draws with
    // the default layer (scene files cannot name one).
    int rank = drawingLayerIndex(name);
    return rank >= 0 ? rank : drawingLayerIndex("Default");
}

}  // namespace

Uint8 colorByte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

void tint(SDL_Texture* t, Color c) {
    SDL_SetTextureColorMod(t, colorByte(c.r), colorByte(c.g), colorByte(c.b));
    SDL_SetTextureAlphaMod(t, colorByte(c.a));
}

// The live things to draw, gathered each frame (cheap next to drawing them, and never stale
// whatever the game activates, copies or unloads). Particles are dropped with their scene; the
// animators keep their own tweens.
void SdlBackend::Impl::refreshScene(World& world) {
    if (seenWorld != &world || seenLoads != world.sceneLoads()) {
        particles.clear();
        seenWorld = &world;
        seenLoads = world.sceneLoads();
        forgetOtherScenesArt(world);
        overBudgetSaid = false;
    }
    ++frameStamp;
    paintsThisFrame = 0;
    glyphsLeft = kMaxGlyphsPerFrame;
    if (frameStamp % 60 == 0) {
        forgetUnusedSizes();
    }
    renderers.clear();
    widgets.clear();
    emitters.clear();
    for (const auto& o : world.objects()) {
        if (!o->activeInHierarchy()) {
            continue;
        }
        for (const auto& c : o->components()) {
            if (!c->enabled) {
                continue;
            }
            if (auto* r = dynamic_cast<const SpriteRenderer*>(c.get())) {
                renderers.push_back(r);
            } else if (auto* w = dynamic_cast<const Widget*>(c.get())) {
                widgets.push_back(w);
            } else if (auto* e = dynamic_cast<ParticleEmitter*>(c.get())) {
                emitters.push_back(e);
            }
        }
    }
}

// Nine pieces: the corners keep their size, the edges and the middle stretch.
void SdlBackend::Impl::drawSliced(const SdlTexture& tex, const SDL_FRect& dst, float canvasScale) {
    float slice = tex.art.slice * spriteScale;
    float b = std::min({tex.art.slice * canvasScale, dst.w * 0.5f, dst.h * 0.5f});
    int sb = static_cast<int>(slice);
    int xs[4] = {0, sb, tex.width - sb, tex.width};
    int ys[4] = {0, sb, tex.height - sb, tex.height};
    float xd[4] = {dst.x, dst.x + b, dst.x + dst.w - b, dst.x + dst.w};
    float yd[4] = {dst.y, dst.y + b, dst.y + dst.h - b, dst.y + dst.h};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            SDL_Rect src{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            SDL_FRect d{xd[i], yd[j], xd[i + 1] - xd[i], yd[j + 1] - yd[j]};
            if (src.w > 0 && src.h > 0 && d.w > 0 && d.h > 0) {
                drawCopy(tex.texture, &src, d);
            }
        }
    }
}

void SdlBackend::Impl::drawCopy(SDL_Texture* t, const SDL_Rect* src, const SDL_FRect& dst) {
    int w = 0, h = 0;
    if (src != nullptr) {
        w = src->w;
        h = src->h;
    } else {
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    }
    const bool scaled = static_cast<int>(dst.w) != w || static_cast<int>(dst.h) != h;
    if (budget.take(dst.x, dst.y, dst.w, dst.h, scaled)) {
        SDL_RenderCopyF(renderer, t, src, &dst);
    }
}

// The software renderer turns (or flips) the whole picture before it clips it to the window: a
// turned copy costs the pixels of its bounds wherever it lands.
void SdlBackend::Impl::drawTurned(SDL_Texture* t, const SDL_Rect* src, const SDL_FRect& dst,
                                  double angle, SDL_RendererFlip flip) {
    const double turn = angle * 3.14159265358979323846 / 180.0;
    const double c = std::abs(std::cos(turn)), s = std::abs(std::sin(turn));
    const double w = dst.w, h = dst.h;
    if (budget.takeArea((w * c + h * s) * (w * s + h * c))) {
        SDL_RenderCopyExF(renderer, t, src, &dst, angle, nullptr, flip);
    }
}

void SdlBackend::Impl::drawFrame(World& world, const CanvasFit& fit, const Camera& camera) {
    refreshScene(world);
    budget.start(fit.windowWidth, fit.windowHeight);
    particles.step(emitters, world.time.frameDelta(), [this](const ParticleEmitter& e) {
        return catalogue->particleLook(e.object().name);
    });
    const FrameView view{fit,
                         camera,
                         fit.windowWidth,
                         fit.windowHeight,
                         camera.pixelsPerUnit(fit.windowHeight),
                         world.time.time()};
    drawWorld(view);
    drawParticles(view);
    drawCanvas(world, view);
    if (budget.full() && !overBudgetSaid) {
        overBudgetSaid = true;
        const std::string scene =
            world.currentScene().empty()
                ? std::string("the scene")
                : "the scene \"" + std::string(LogName(world.currentScene()).view()) + "\"";
        Log::warning(
            "%s draws more than a frame allows (%.0f times the window's pixels or %d "
            "copies): the last %d of its copies in drawing order are left out",
            scene.c_str(), DrawBudget::kMaxScreens, DrawBudget::kMaxCopies, budget.skipped());
    }
    // The game's own overlay, outside the scene's budget.
    drawAdverts(fit);
}

// The texture to draw a renderer's sprite w x h window pixels from: for a tiled material, one
// repeat of it at the size a repeat is drawn.
const SdlTexture* SdlBackend::Impl::drawnTexture(const SpriteRenderer& r, std::string_view name,
                                                 float w, float h) {
    std::optional<SpriteInfo> info = spriteInfo(name);
    if (!info) {
        return nullptr;
    }
    const float repeat = static_cast<float>(info->repeat);
    const float across = std::abs(r.textureScale.x) * repeat;
    const float down = std::abs(r.textureScale.y);
    if (across <= 0.0f || down <= 0.0f) {
        return texture(name);
    }
    return textureAt(name, std::abs(w) / across, std::abs(h) / down);
}

Placement SdlBackend::Impl::place(const SpriteRenderer& r, const FrameView& view) const {
    Look look = lookOf(r.object());
    Placement p;
    p.sprite = look.sprite.empty() ? std::string_view(r.sprite) : look.sprite;
    Vec3 pos = r.node().position();
    p.x = pos.x;
    Vec3 s = r.node().lossyScale();
    p.width = r.size.x * s.x * look.scale.x * view.pixelsPerUnit;
    p.height = r.size.y * s.y * look.scale.y * view.pixelsPerUnit;
    p.centre = view.camera.toWindow(pos.xy() + look.offset, view.width, view.height);
    p.color = r.color;
    p.color.a *= look.alpha;
    p.angle = -(r.node().worldRotationZ() + look.rotation);
    return p;
}

namespace {

bool isTiled(const SpriteRenderer& r, const SdlTexture& tex) {
    return tex.art.repeat != 1 || r.textureScale != Vec2{1.0f, 1.0f} || r.textureOffset != Vec2{};
}

// A tiled material drawn one window pixel per texel: its left edge and width in whole pixels
// and its top row, or nothing when it is drawn scaled.
struct TiledRun {
    int x = 0;
    int y = 0;
    int width = 0;
    int sx = 0;  // the first texel column
};

std::optional<TiledRun> tiledRun(const SpriteRenderer& r, const SdlTexture& tex, Vec2 c, float w,
                                 float h) {
    const float repeat = static_cast<float>(tex.art.repeat);
    float u0 = r.textureOffset.x * repeat, u1 = (r.textureOffset.x + r.textureScale.x) * repeat;
    float v0 = r.textureOffset.y, v1 = v0 + r.textureScale.y;
    float texelsX = (u1 - u0) * static_cast<float>(tex.width);
    bool exact = v0 == 0.0f && v1 == 1.0f && std::abs(w / texelsX - 1.0f) < 0.02f &&
                 std::abs(h / static_cast<float>(tex.height) - 1.0f) < 0.02f &&
                 std::abs(c.x) < 1.0e7f && std::abs(c.y) < 1.0e7f && texelsX < 1.0e7f;
    if (!exact) {
        return std::nullopt;
    }
    TiledRun run;
    run.x = static_cast<int>(std::lround(c.x - w * 0.5f));
    run.y = static_cast<int>(std::lround(c.y - h * 0.5f));
    run.width = static_cast<int>(std::lround(texelsX));
    run.sx = static_cast<int>((u0 - std::floor(u0)) * static_cast<float>(tex.width)) % tex.width;
    return run;
}

// A plain copy made without scaling: its whole-pixel rectangle (SDL's software renderer cuts the
// fractions of a copy's rectangle off) when that is within a pixel of the texture's size, as the
// texture was painted for; at the texture's own size, which costs several times less than SDL
// stretching it by that pixel. Nothing when it is drawn at another size.
std::optional<SDL_Rect> exactRect(const SdlTexture& tex, const SDL_FRect& dst) {
    SDL_Rect d{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
               static_cast<int>(dst.h)};
    if (std::abs(d.w - tex.width) > 1 || std::abs(d.h - tex.height) > 1) {
        return std::nullopt;
    }
    d.w = tex.width;
    d.h = tex.height;
    return d;
}

}  // namespace

// The copies that paint whole rows of the window opaque, edge to edge (the backgrounds' layers
// below their skyline): what they cover is left out of every copy behind them.
void SdlBackend::Impl::findCovers(const FrameView& view) {
    covers.clear();
    if (!rowPieces) {
        return;
    }
    const float W = static_cast<float>(view.width);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const SpriteRenderer& r = *items[i].renderer;
        // Only what spans the window can cover it; anything narrower is passed by unlooked-at.
        Placement p = place(r, view);
        if (std::abs(p.width) < W) {
            continue;
        }
        // Nor is one past the frame's whole budget ever drawn (nor its texture painted).
        if (std::abs(static_cast<double>(p.width) * p.height) >
            DrawBudget::kMaxScreens * W * static_cast<double>(view.height)) {
            continue;
        }
        if (p.angle != 0.0f || p.width < 0.0f || p.height < 0.0f || colorByte(p.color.a) != 255) {
            continue;
        }
        const SdlTexture* tex = drawnTexture(r, p.sprite, p.width, p.height);
        if (tex == nullptr || tex->rows.solid.empty() || tex->art.motion != SpriteMotion::None) {
            continue;
        }
        int x0 = 0, x1 = 0, y = 0;
        if (isTiled(r, *tex)) {
            std::optional<TiledRun> run = tiledRun(r, *tex, p.centre, p.width, p.height);
            if (!run) {
                continue;
            }
            x0 = run->x;
            x1 = run->x + run->width;
            y = run->y;
        } else {
            SDL_FRect dst{p.centre.x - p.width * 0.5f, p.centre.y - p.height * 0.5f, p.width,
                          p.height};
            std::optional<SDL_Rect> d = exactRect(*tex, dst);
            if (!d) {
                continue;
            }
            x0 = d->x;
            x1 = d->x + d->w;
            y = d->y;
        }
        if (x0 > 0 || x1 < view.width) {
            continue;
        }
        RowSpan rows{std::max(0, y + tex->rows.solid.top),
                     std::min(view.height, y + tex->rows.solid.bottom)};
        if (!rows.empty()) {
            covers.push_back({i, rows});
        }
    }
}

void SdlBackend::Impl::gatherHidden(std::size_t item, int windowHeight) {
    // Above and below the window nothing shows either.
    constexpr int kFar = 1 << 24;
    hidden.clear();
    hidden.push_back({-kFar, 0});
    hidden.push_back({windowHeight, kFar});
    for (const CoveredRows& c : covers) {
        if (c.item > item) {
            hidden.push_back(c.rows);
        }
    }
    std::sort(hidden.begin(), hidden.end(),
              [](const RowSpan& a, const RowSpan& b) { return a.top < b.top; });
    std::size_t kept = 0;
    for (const RowSpan& s : hidden) {
        if (kept > 0 && s.top <= hidden[kept - 1].bottom) {
            hidden[kept - 1].bottom = std::max(hidden[kept - 1].bottom, s.bottom);
        } else {
            hidden[kept++] = s;
        }
    }
    hidden.resize(kept);
}

void SdlBackend::Impl::copyRows(const SdlTexture& tex, int sx, int width, int x, int y,
                                Uint8 alpha) {
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(tex.texture, &mode);
    // Rows that show nothing change nothing when blended.
    RowSpan rows = mode == SDL_BLENDMODE_BLEND ? tex.rows.shown : RowSpan{0, tex.height};
    const bool unblend =
        rowPieces && mode == SDL_BLENDMODE_BLEND && alpha == 255 && tex.solid != nullptr;
    auto copy = [&](int top, int bottom, bool blended) {
        if (bottom <= top) {
            return;
        }
        // Solid rows come from the picture's unblended copy of them.
        const bool unblended = !blended && mode != SDL_BLENDMODE_NONE;
        const int from = unblended ? tex.rows.solid.top : 0;
        SDL_Rect src{sx, top - from, width, bottom - top};
        SDL_Rect dst{x, y + top, width, bottom - top};
        if (budget.take(static_cast<float>(dst.x), static_cast<float>(dst.y),
                        static_cast<float>(dst.w), static_cast<float>(dst.h))) {
            SDL_RenderCopy(renderer, unblended ? tex.solid : tex.texture, &src, &dst);
        }
    };
    // The texture's rows in pieces between the hidden ones, each cut where its solid run starts
    // and ends.
    auto piece = [&](int top, int bottom) {
        if (!unblend) {
            copy(top, bottom, mode != SDL_BLENDMODE_NONE);
            return;
        }
        int solidTop = std::clamp(tex.rows.solid.top, top, bottom);
        int solidBottom = std::clamp(tex.rows.solid.bottom, solidTop, bottom);
        copy(top, solidTop, true);
        copy(solidTop, solidBottom, false);
        copy(solidBottom, bottom, true);
    };
    if (!rowPieces) {
        piece(rows.top, rows.bottom);
        return;
    }
    int row = rows.top;
    for (const RowSpan& h : hidden) {
        int hiddenTop = h.top - y, hiddenBottom = h.bottom - y;
        if (hiddenBottom <= row) {
            continue;
        }
        if (hiddenTop >= rows.bottom) {
            break;
        }
        piece(row, std::min(rows.bottom, hiddenTop));
        row = std::max(row, hiddenBottom);
    }
    piece(row, rows.bottom);
}

void SdlBackend::Impl::drawWorld(const FrameView& view) {
    const int W = view.width, H = view.height;
    const float t = view.time;
    // The world: renderers sorted by layer, order and scene order.
    items.clear();
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        const SpriteRenderer* r = renderers[i];
        items.push_back({layerRank(r->sortingLayer), r->sortingOrder, static_cast<int>(i), r});
    }
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.layer != b.layer) {
            return a.layer < b.layer;
        }
        if (a.order != b.order) {
            return a.order < b.order;
        }
        return a.sequence < b.sequence;
    });
    findCovers(view);
    // The window is cleared unless the backmost sprite is an opaque background that covers it
    // whole (the far sea does): clearing would only be painted over.
    bool covered = false;
    if (!items.empty()) {
        const SpriteRenderer& r = *items.front().renderer;
        std::optional<SpriteInfo> info = spriteInfo(r.sprite);
        if (info && info->opaque && r.color.a >= 1.0f && r.node().worldRotationZ() == 0.0f &&
            r.object().get<Animator>() == nullptr) {
            Vec3 s = r.node().lossyScale();
            Vec2 c = view.camera.toWindow(r.node().position().xy(), W, H);
            float hw = std::abs(r.size.x * s.x) * view.pixelsPerUnit * 0.5f,
                  hh = std::abs(r.size.y * s.y) * view.pixelsPerUnit * 0.5f;
            covered = c.x - hw <= 0.0f && c.x + hw >= static_cast<float>(W) && c.y - hh <= 0.0f &&
                      c.y + hh >= static_cast<float>(H);
        }
    }
    if (!covered) {
        SDL_SetRenderDrawColor(renderer, 11, 30, 58, 255);
        SDL_RenderClear(renderer);
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        const SpriteRenderer& r = *items[i].renderer;
        Placement p = place(r, view);
        float w = p.width, h = p.height;
        if (!std::isfinite(w) || !std::isfinite(h)) {
            continue;
        }
        if (budget.full()) {
            budget.takeArea(0.0);  // left out, and no texture is painted for it
            continue;
        }
        // A sprite drawn scaled past the window's edge counts whole (see DrawBudget::take): one
        // too large for what is left is left out before its texture is painted.
        if (r.textureScale == Vec2{1.0f, 1.0f} && r.textureOffset == Vec2{} &&
            budget.leavesOutWhole(p.centre.x - std::abs(w) * 0.5f, p.centre.y - std::abs(h) * 0.5f,
                                  std::abs(w), std::abs(h))) {
            continue;
        }
        const SdlTexture* tex = drawnTexture(r, p.sprite, w, h);
        if (tex == nullptr) {
            continue;  // a scene never names a missing sprite: the loader refuses it
        }
        const float phase = p.x;
        if (tex->art.motion == SpriteMotion::Spin) {
            w *= std::max(0.12f, std::abs(std::cos(t * 3.0f + phase * 0.7f)));
        } else if (tex->art.motion == SpriteMotion::Pulse) {
            float k = 1.0f + 0.05f * std::sin(t * 5.0f + phase);
            w *= k;
            h *= k;
        }
        const Vec2 c = p.centre;
        tint(tex->texture, p.color);
        if (tex->solid != nullptr) {
            tint(tex->solid, p.color);
        }
        const Uint8 alpha = colorByte(p.color.a);
        bool flipX = w < 0.0f, flipY = h < 0.0f;
        w = std::abs(w);
        h = std::abs(h);
        if (c.x + w < 0 || c.x - w > static_cast<float>(W) || c.y + h < 0 ||
            c.y - h > static_cast<float>(H)) {
            continue;
        }
        gatherHidden(i, H);
        if (!isTiled(r, *tex)) {
            SDL_FRect dst{c.x - w * 0.5f, c.y - h * 0.5f, w, h};
            int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
            if (p.angle == 0.0f && flip == 0) {
                if (std::optional<SDL_Rect> d = exactRect(*tex, dst)) {
                    copyRows(*tex, 0, d->w, d->x, d->y, alpha);
                    continue;
                }
                // Scaled: left out only when rows in front hide all of it.
                const int top = static_cast<int>(dst.y), bottom = top + static_cast<int>(dst.h);
                bool hiddenWhole = false;
                for (const RowSpan& s : hidden) {
                    hiddenWhole = hiddenWhole || (s.top <= top && s.bottom >= bottom);
                }
                if (!hiddenWhole) {
                    // The plain copy: the software renderer's rotating path costs several times
                    // more.
                    drawCopy(tex->texture, nullptr, dst);
                }
            } else {
                drawTurned(tex->texture, nullptr, dst, p.angle,
                           static_cast<SDL_RendererFlip>(flip));
            }
            continue;
        }
        drawTiled(r, *tex, c, w, h, W, alpha);
    }
}

// A tiled material: texture coordinates run from the offset over `tiling` repeats (times the
// art's own repeats); the rectangle is cut where they wrap (no rotation here).
void SdlBackend::Impl::drawTiled(const SpriteRenderer& r, const SdlTexture& t, Vec2 c, float w,
                                 float h, int W, Uint8 alpha) {
    const SdlTexture* tex = &t;
    if (std::optional<TiledRun> run = tiledRun(r, t, c, w, h)) {
        // One window pixel per texel: whole-pixel pieces, copied without scaling (the
        // software renderer's fast path, and no seams between the pieces).
        int x = run->x;
        int remaining = run->width;
        int sx = run->sx;
        while (remaining > 0 && x < W) {
            int piece = std::min(remaining, tex->width - sx);
            if (x + piece > 0) {
                copyRows(t, sx, piece, x, run->y, alpha);
            }
            x += piece;
            remaining -= piece;
            sx = 0;
            // Whole repeats left of the window are passed over at once.
            if (x < 0) {
                const int whole = std::min(remaining / tex->width, -x / tex->width) * tex->width;
                x += whole;
                remaining -= whole;
            }
        }
        return;
    }
    const float repeat = static_cast<float>(tex->art.repeat);
    float u0 = r.textureOffset.x * repeat, u1 = (r.textureOffset.x + r.textureScale.x) * repeat;
    float v0 = r.textureOffset.y, v1 = v0 + r.textureScale.y;
    float left = c.x - w * 0.5f, top = c.y - h * 0.5f;
    // Only the repeats that reach into the window are visited (from the one at its left edge),
    // and none once the frame's budget is spent, whatever the tiling.
    const float perPixel = (u1 - u0) / w;
    const float firstSeen = std::floor(u0 + (0.0f - left) * perPixel);
    for (float u = firstSeen > u0 ? firstSeen : u0; u < u1 - 1e-5f && !budget.full();) {
        float uEnd = std::min(u1, std::floor(u) + 1.0f);
        if (!(uEnd > u)) {
            break;  // past the float's whole numbers, a repeat is narrower than a pixel
        }
        float su = u - std::floor(u), eu = uEnd - std::floor(u);
        float x0 = left + (u - u0) / (u1 - u0) * w, x1 = left + (uEnd - u0) / (u1 - u0) * w;
        if (x0 > static_cast<float>(W)) {
            break;
        }
        for (float v = v0; v < v1 - 1e-5f && !budget.full();) {
            float vEnd = std::min(v1, std::floor(v) + 1.0f);
            if (!(vEnd > v)) {
                break;
            }
            float sv = v - std::floor(v), ev = vEnd - std::floor(v);
            // v grows upwards, rows of the texture downwards.
            float y1 = top + h - (v - v0) / (v1 - v0) * h,
                  y0 = top + h - (vEnd - v0) / (v1 - v0) * h;
            SDL_Rect src{
                static_cast<int>(su * static_cast<float>(tex->width)),
                static_cast<int>((1.0f - ev) * static_cast<float>(tex->height)),
                std::max(1, static_cast<int>((eu - su) * static_cast<float>(tex->width))),
                std::max(1, static_cast<int>((ev - sv) * static_cast<float>(tex->height)))};
            SDL_FRect dst{std::floor(x0), y0, std::ceil(x1) - std::floor(x0), y1 - y0};
            if (dst.x + dst.w > 0.0f && dst.x < static_cast<float>(W)) {
                drawCopy(tex->texture, &src, dst);
            }
            v = vEnd;
        }
        u = uEnd;
    }
}

// Each emitter's particles as the shared particle field has them this frame, in scene order.
void SdlBackend::Impl::drawParticles(const FrameView& view) {
    for (const ParticleEmitter* e : emitters) {
        particles.forEach(*e, [&](const ParticleSprite& p) {
            const SdlTexture* tex = texture(p.sprite);
            if (tex == nullptr) {
                return;
            }
            float size = p.size * view.pixelsPerUnit;
            Vec2 c = view.camera.toWindow(p.centre, view.width, view.height);
            tint(tex->texture, p.color);
            SDL_FRect dst{c.x - size * 0.5f, c.y - size * 0.5f, size, size};
            if (dst.x + size < 0.0f || dst.x > static_cast<float>(view.width) ||
                dst.y + size < 0.0f || dst.y > static_cast<float>(view.height)) {
                return;
            }
            if (p.angle != 0.0f) {
                drawTurned(tex->texture, nullptr, dst, p.angle, SDL_FLIP_NONE);
            } else {
                drawCopy(tex->texture, nullptr, dst);
            }
        });
    }
}

void SdlBackend::Impl::drawCanvas(World& world, const FrameView& view) {
    const CanvasFit& fit = view.fit;
    // The interface canvas in scene order (later widgets on top). The world fills the whole
    // window; the canvas is letterboxed inside it, so the bars show the world, not black.
    const Button* pressed = world.pressedButton();
    for (const Widget* w : widgets) {
        if (budget.full()) {
            budget.takeArea(0.0);
            continue;
        }
        const Object& o = w->object();
        // The same rectangle a tap tests.
        const WidgetPlacement at = w->placement();
        const Look& look = at.look;
        if (look.alpha <= 0.001f) {
            continue;
        }
        bool down = false;
        for (const Node* n = &o.node; n != nullptr && !down; n = n->parent()) {
            down = pressed != nullptr && &pressed->object() == &n->object();
        }
        Vec2 centre = at.centre;
        if (down) {
            centre.y -= 4.0f;
        }
        Vec2 c = fit.toWindow(centre);
        float w2 = at.size.x * fit.scale;
        float h2 = at.size.y * fit.scale;
        Color col = w->color;
        col.a *= look.alpha;
        if (down) {
            col = {col.r * 0.75f, col.g * 0.75f, col.b * 0.75f, col.a};
        }
        SDL_FRect dst{c.x - w2 * 0.5f, c.y - h2 * 0.5f, w2, h2};
        if (const auto* text = dynamic_cast<const Text*>(w)) {
            int px = static_cast<int>(
                std::lround(static_cast<float>(text->fontSize) * fit.scale * look.scale.y));
            if (px < 1) {
                continue;  // shrunk to nothing by its animator
            }
            GlyphFont* f = font(px);
            if (f == nullptr) {
                continue;
            }
            int align = text->alignment == "left" ? -1 : (text->alignment == "right" ? 1 : 0);
            float x = align < 0 ? dst.x : (align == 0 ? c.x : dst.x + dst.w);
            drawText(text->text, x, c.y - static_cast<float>(f->height) * 0.5f, px, align, col);
            continue;
        }
        std::string_view spriteName;
        if (const auto* image = dynamic_cast<const Image*>(w)) {
            spriteName =
                image->sprite.empty() ? std::string_view("white") : std::string_view(image->sprite);
        } else if (dynamic_cast<const Button*>(w) != nullptr) {
            // A button without its own image looks like the game's button.
            if (o.get<Image>() != nullptr) {
                continue;
            }
            spriteName = "button";
        }
        if (!look.sprite.empty()) {
            spriteName = look.sprite;
        }
        std::optional<SpriteInfo> info = spriteInfo(spriteName);
        if (!info) {
            continue;
        }
        // As a sprite's: one scaled past the window's edge counts whole, and one too large for
        // what is left is left out before its texture is painted.
        if (budget.leavesOutWhole(dst.x, dst.y, dst.w, dst.h)) {
            continue;
        }
        // Panels keep their corners by slicing; everything else is painted at its drawn size.
        const SdlTexture* tex =
            info->slice > 0.0f ? texture(spriteName) : textureAt(spriteName, dst.w, dst.h);
        if (tex == nullptr) {
            continue;
        }
        tint(tex->texture, col);
        float fillAmount = 1.0f;
        if (const auto* image = dynamic_cast<const Image*>(w)) {
            fillAmount = std::clamp(image->fillAmount, 0.0f, 1.0f);
        }
        if (tex->art.slice > 0.0f && fillAmount >= 1.0f) {
            drawSliced(*tex, dst, fit.scale);
            continue;
        }
        SDL_Rect src{0, 0,
                     std::max(1, static_cast<int>(static_cast<float>(tex->width) * fillAmount)),
                     tex->height};
        dst.w *= fillAmount;
        if (dst.w > 0.0f && look.rotation == 0.0f) {
            drawCopy(tex->texture, &src, dst);
        } else if (dst.w > 0.0f) {
            drawTurned(tex->texture, &src, dst, -look.rotation, SDL_FLIP_NONE);
        }
    }
}

}  // namespace dd
