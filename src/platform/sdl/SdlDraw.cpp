// The desktop backend's drawing: the world through the camera (sprites in drawing-layer and
// order, tiled materials, particles), then the interface canvas letterboxed over it (images,
// buttons with a pressed look, texts), each object at its animator's tweened pose.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "platform/Log.h"
#include "platform/ads/HouseAds.h"
#include "platform/media/Animator.h"
#include "platform/media/DrawingLayers.h"
#include "platform/media/ParticleEmitter.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/media/Widgets.h"
#include "platform/scene/World.h"
#include "platform/sdl/SdlImpl.h"

namespace dd {

namespace {

constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;
const Color kTextOutline{11.0f / 255.0f, 30.0f / 255.0f, 58.0f / 255.0f, 1.0f};

// The drawing layers from the back: a renderer's layer name picks its rank.
int layerRank(const std::string& name) {
    // The engine's one list of drawing layers; a name set by code that is not in it draws with
    // the default layer (scene files cannot name one).
    int rank = drawingLayerIndex(name);
    return rank >= 0 ? rank : drawingLayerIndex("Default");
}

Uint8 byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

void tint(SDL_Texture* t, Color c) {
    SDL_SetTextureColorMod(t, byte(c.r), byte(c.g), byte(c.b));
    SDL_SetTextureAlphaMod(t, byte(c.a));
}

}  // namespace

// The art is painted when first needed: the sprites a scene names when it loads, anything else
// the first time it is drawn. All of it when the window opens would delay its first frame.
bool SdlBackend::Impl::makeArt(float scale, std::string* error) {
    spriteScale = scale;
    // Room for a busy scene, so drawing a running one allocates nothing.
    renderers.reserve(4096);
    widgets.reserve(1024);
    emitters.reserve(512);
    items.reserve(4096);
    particles.reserve(512);
    textures.reserve(art::sprites().size() * 2);
    // What every scene draws: the plain image, the button, the particles.
    for (std::string_view name :
         {"white", "button", "bubble", "spark", "smoke", "debris", "sparkle", "flame"}) {
        if (texture(name) == nullptr) {
            if (error != nullptr) {
                *error =
                    "cannot make the sprite '" + std::string(name) + "' (" + SDL_GetError() + ")";
            }
            return false;
        }
    }
    return true;
}

const SdlTexture* SdlBackend::Impl::texture(std::string_view name) {
    if (auto it = textures.find(name); it != textures.end()) {
        return &it->second;
    }
    const art::SpriteArt* s = art::findSprite(name);
    if (s == nullptr) {
        return nullptr;
    }
    art::Picture pic = art::paintSprite(*s, spriteScale);
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       pic.width, pic.height);
    if (t == nullptr) {
        Log::error("cannot make the sprite '%s': %s", LogName(name).c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, pic.pixels.data(), pic.width * 4);
    SDL_SetTextureBlendMode(t, s->opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return &(textures[s->name] = SdlTexture{t, pic.width, pic.height, s});
}

void SdlBackend::Impl::paintSceneArt(World& world) {
    for (const auto& o : world.objects()) {
        for (const auto& c : o->components()) {
            if (const auto* r = dynamic_cast<const SpriteRenderer*>(c.get())) {
                texture(r->sprite);
            } else if (const auto* i = dynamic_cast<const Image*>(c.get())) {
                texture(i->sprite);
            } else if (const auto* a = dynamic_cast<const Animator*>(c.get())) {
                for (const AnimatorPose& p : a->poses) {
                    texture(p.sprite);
                }
            }
        }
    }
}

void SdlBackend::Impl::release() {
    for (auto& [name, t] : textures) {
        SDL_DestroyTexture(t.texture);
    }
    textures.clear();
    for (auto& [size, f] : fonts) {
        SDL_DestroyTexture(f.texture);
    }
    fonts.clear();
}

GlyphFont* SdlBackend::Impl::font(int px) {
    px = std::clamp(px, 6, 400);
    if (auto it = fonts.find(px); it != fonts.end()) {
        it->second.used = frameStamp;
        return &it->second;
    }
    forgetUnusedFonts();
    TTF_Font* f = TTF_OpenFont(DEEPDASH_FONT_FILE, px);
    if (f == nullptr) {
        return nullptr;
    }
    GlyphFont g;
    g.height = TTF_FontHeight(f);
    g.outline = std::max(1, static_cast<int>(std::lround(px / 22.0f)));
    g.used = frameStamp;
    // One strip: each glyph, then the same glyph outlined, 2 clear pixels after each. The text
    // renderer's sizes place them first, so the strip is made once and each glyph goes into it as
    // it is drawn: a large size holds one copy of its glyphs, not three.
    int width = 0, height = 0;
    for (int i = 0; i < 96; ++i) {
        const char ch[2] = {static_cast<char>(i + 32), '\0'};
        for (int k = 0; k < 2; ++k) {
            TTF_SetFontOutline(f, k == 0 ? 0 : g.outline);
            int w = 0, h = 0;
            if (TTF_SizeText(f, ch, &w, &h) == 0 && w > 0 && h > 0) {
                (k == 0 ? g.glyphs[i].fill : g.glyphs[i].outline) = SDL_Rect{width, 0, w, h};
                width += w + 2;
                height = std::max(height, h);
            }
        }
        int adv = 0;
        TTF_SetFontOutline(f, 0);
        TTF_GlyphMetrics(f, static_cast<Uint16>(i + 32), nullptr, nullptr, nullptr, nullptr, &adv);
        g.glyphs[i].advance = adv;
    }
    g.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                  std::max(1, width), std::max(1, height));
    if (g.texture == nullptr) {
        Log::error("cannot make the %d px font: %s", px, SDL_GetError());
        TTF_CloseFont(f);
        return nullptr;
    }
    SDL_SetTextureBlendMode(g.texture, SDL_BLENDMODE_BLEND);
    // Each glyph's column of the strip, written whole (the glyph, clear pixels around it).
    std::vector<Uint32> column;
    SDL_Color white{255, 255, 255, 255};
    for (int i = 0; i < 96; ++i) {
        for (int k = 0; k < 2; ++k) {
            SDL_Rect& at = k == 0 ? g.glyphs[i].fill : g.glyphs[i].outline;
            if (at.w == 0) {
                continue;
            }
            TTF_SetFontOutline(f, k == 0 ? 0 : g.outline);
            SDL_Surface* drawn = TTF_RenderGlyph_Blended(f, static_cast<Uint16>(i + 32), white);
            SDL_Surface* s = drawn != nullptr
                                 ? SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0)
                                 : nullptr;
            SDL_FreeSurface(drawn);
            const int cw = at.w + 2;
            column.assign(static_cast<std::size_t>(cw) * static_cast<std::size_t>(height), 0u);
            if (s != nullptr) {
                at.w = std::min(at.w, s->w);
                at.h = std::min(at.h, s->h);
                for (int y = 0; y < at.h; ++y) {
                    const auto* row =
                        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                        static_cast<std::ptrdiff_t>(y) * s->pitch);
                    std::copy_n(row, at.w, column.data() + static_cast<std::size_t>(y) * cw);
                }
                SDL_FreeSurface(s);
            }
            SDL_Rect dst{at.x, 0, cw, height};
            SDL_UpdateTexture(g.texture, &dst, column.data(), cw * 4);
        }
    }
    TTF_CloseFont(f);
    return &fonts.emplace(px, g).first->second;
}

// Text sizes come and go (a resized window, a text its animator grows or shrinks): past a handful
// of them, the sizes no text has used for two seconds let go of their strips.
void SdlBackend::Impl::forgetUnusedFonts() {
    if (fonts.size() < kKeptFonts) {
        return;
    }
    for (auto it = fonts.begin(); it != fonts.end();) {
        if (it->second.used + kFontLinger < frameStamp) {
            SDL_DestroyTexture(it->second.texture);
            it = fonts.erase(it);
        } else {
            ++it;
        }
    }
}

float SdlBackend::Impl::textWidth(std::string_view text, int px) {
    GlyphFont* f = font(px);
    if (f == nullptr) {
        return 0.0f;
    }
    int w = 0;
    for (char c : text) {
        int i = static_cast<unsigned char>(c) - 32;
        w += f->glyphs[static_cast<std::size_t>(i >= 0 && i < 96 ? i : '?' - 32)].advance;
    }
    return static_cast<float>(w);
}

// Draws a line of text with its top at y; align -1 left of x, 0 centred on x, 1 right of x.
void SdlBackend::Impl::drawText(std::string_view text, float x, float y, int px, int align,
                                Color color) {
    GlyphFont* f = font(px);
    if (f == nullptr || text.empty()) {
        return;
    }
    float w = textWidth(text, px);
    float left = align < 0 ? x : (align == 0 ? x - w * 0.5f : x - w);
    for (int pass = 0; pass < 2; ++pass) {
        Color c =
            pass == 0 ? Color{kTextOutline.r, kTextOutline.g, kTextOutline.b, color.a} : color;
        tint(f->texture, c);
        float pen = left;
        for (char ch : text) {
            int i = static_cast<unsigned char>(ch) - 32;
            const GlyphFont::Glyph& g =
                f->glyphs[static_cast<std::size_t>(i >= 0 && i < 96 ? i : '?' - 32)];
            const SDL_Rect& src = pass == 0 ? g.outline : g.fill;
            float off = pass == 0 ? static_cast<float>(f->outline) : 0.0f;
            SDL_FRect dst{pen - off, y - off, static_cast<float>(src.w), static_cast<float>(src.h)};
            if (src.w > 0) {
                SDL_RenderCopyF(renderer, f->texture, &src, &dst);
            }
            pen += static_cast<float>(g.advance);
        }
    }
}

// The live things to draw, gathered each frame (cheap next to drawing them, and never stale
// whatever the game activates, copies or unloads). Particle states are kept by emitter and
// dropped with their scene; the animators keep their own tweens.
void SdlBackend::Impl::refreshScene(World& world) {
    if (seenWorld != &world || seenLoads != world.sceneLoads()) {
        particles.clear();
        seenWorld = &world;
        seenLoads = world.sceneLoads();
        paintSceneArt(world);
    }
    ++frameStamp;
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
                auto [it, fresh] = particles.try_emplace(e);
                EmitterState& st = it->second;
                if (fresh) {
                    st.look = art::particleLook(o->name);
                    st.particles.reserve(96);
                }
                if (st.seen + 1 != frameStamp) {
                    // Back after a time away: what it emitted then is gone.
                    st.particles.clear();
                }
                st.seen = frameStamp;
            }
        }
    }
}

// Nine pieces: the corners keep their size, the edges and the middle stretch.
void SdlBackend::Impl::drawSliced(const SdlTexture& tex, const SDL_FRect& dst, float canvasScale) {
    float slice = tex.art->slice * spriteScale;
    float b = std::min({tex.art->slice * canvasScale, dst.w * 0.5f, dst.h * 0.5f});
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
                SDL_RenderCopyF(renderer, tex.texture, &src, &d);
            }
        }
    }
}

namespace {

SDL_FRect windowRect(const CanvasFit& fit, const AdRect& r) {
    Vec2 topLeft = fit.toWindow({r.x, r.y + r.h});
    return {topLeft.x, topLeft.y, r.w * fit.scale, r.h * fit.scale};
}

}  // namespace

// Words of `text` laid in lines no wider than `width` pixels, from the top `y` down, centred on x.
void SdlBackend::Impl::drawWrapped(std::string_view text, float x, float y, float width, int px,
                                   Color color) {
    GlyphFont* f = font(px);
    if (f == nullptr) {
        return;
    }
    float line = static_cast<float>(f->height) * 1.15f;
    while (!text.empty()) {
        std::size_t end = text.size();
        if (textWidth(text, px) > width) {
            // The longest run of whole words that fits (a word longer than the line stands alone).
            std::size_t fit = text.find(' ');
            for (std::size_t at = fit; at != std::string_view::npos; at = text.find(' ', at + 1)) {
                if (textWidth(text.substr(0, at), px) > width) {
                    break;
                }
                fit = at;
            }
            end = fit == std::string_view::npos ? text.size() : fit;
        }
        drawText(text.substr(0, end), x, y, px, 0, color);
        y += line;
        text = end < text.size() ? text.substr(end + 1) : std::string_view();
    }
}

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

void SdlBackend::Impl::drawFrame(World& world, const CanvasFit& fit, const Camera& camera) {
    refreshScene(world);
    float dt = world.time.frameDelta();
    const int W = fit.windowWidth, H = fit.windowHeight;
    const float ppu = camera.pixelsPerUnit(H);
    const float t = world.time.time();

    // The world: renderers sorted by layer, order and scene order.
    items.clear();
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        const SpriteRenderer* r = renderers[i];
        { items.push_back({layerRank(r->sortingLayer), r->sortingOrder, static_cast<int>(i), r}); }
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
    // The window is cleared unless the backmost sprite is an opaque background that covers it
    // whole (the far sea does): clearing would only be painted over.
    bool covered = false;
    if (!items.empty()) {
        const SpriteRenderer& r = *items.front().renderer;
        const SdlTexture* tex = texture(r.sprite);
        if (tex != nullptr && tex->art->opaque && r.color.a >= 1.0f &&
            r.node().worldRotationZ() == 0.0f && r.object().get<Animator>() == nullptr) {
            Vec3 s = r.node().lossyScale();
            Vec2 c = camera.toWindow(r.node().position().xy(), W, H);
            float hw = std::abs(r.size.x * s.x) * ppu * 0.5f,
                  hh = std::abs(r.size.y * s.y) * ppu * 0.5f;
            covered = c.x - hw <= 0.0f && c.x + hw >= static_cast<float>(W) && c.y - hh <= 0.0f &&
                      c.y + hh >= static_cast<float>(H);
        }
    }
    if (!covered) {
        SDL_SetRenderDrawColor(renderer, 11, 30, 58, 255);
        SDL_RenderClear(renderer);
    }
    for (const DrawItem& item : items) {
        const SpriteRenderer& r = *item.renderer;
        Look look = lookOf(r.object());
        const SdlTexture* tex =
            texture(look.sprite.empty() ? std::string_view(r.sprite) : look.sprite);
        if (tex == nullptr) {
            continue;  // a scene never names a missing sprite: the loader refuses it
        }
        Vec3 pos = r.node().position();
        Vec3 s = r.node().lossyScale();
        float w = r.size.x * s.x * look.scale.x * ppu;
        float h = r.size.y * s.y * look.scale.y * ppu;
        if (tex->art->motion == art::Motion::Spin) {
            float phase = pos.x * 0.7f;
            w *= std::max(0.12f, std::abs(std::cos(t * 3.0f + phase)));
        } else if (tex->art->motion == art::Motion::Pulse) {
            float k = 1.0f + 0.05f * std::sin(t * 5.0f + pos.x);
            w *= k;
            h *= k;
        }
        Vec2 c = camera.toWindow(pos.xy() + look.offset, W, H);
        Color col = r.color;
        col.a *= look.alpha;
        tint(tex->texture, col);
        float angle = -(r.node().worldRotationZ() + look.rotation);
        bool flipX = w < 0.0f, flipY = h < 0.0f;
        w = std::abs(w);
        h = std::abs(h);
        if (c.x + w < 0 || c.x - w > static_cast<float>(W) || c.y + h < 0 ||
            c.y - h > static_cast<float>(H)) {
            continue;
        }
        const float repeat = static_cast<float>(tex->art->repeat);
        bool tiled =
            repeat != 1.0f || r.textureScale != Vec2{1.0f, 1.0f} || r.textureOffset != Vec2{};
        if (!tiled) {
            SDL_FRect dst{c.x - w * 0.5f, c.y - h * 0.5f, w, h};
            int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
            if (angle == 0.0f && flip == 0) {
                // The plain copy: the software renderer's rotating path costs several times more.
                SDL_RenderCopyF(renderer, tex->texture, nullptr, &dst);
            } else {
                SDL_RenderCopyExF(renderer, tex->texture, nullptr, &dst, angle, nullptr,
                                  static_cast<SDL_RendererFlip>(flip));
            }
            continue;
        }
        // A tiled material: texture coordinates run from the offset over `tiling` repeats (times
        // the art's own repeats); the rectangle is cut where they wrap (no rotation here).
        float u0 = r.textureOffset.x * repeat, u1 = (r.textureOffset.x + r.textureScale.x) * repeat;
        float v0 = r.textureOffset.y, v1 = v0 + r.textureScale.y;
        float left = c.x - w * 0.5f, top = c.y - h * 0.5f;
        float texelsX = (u1 - u0) * static_cast<float>(tex->width);
        bool exact = v0 == 0.0f && v1 == 1.0f && std::abs(w / texelsX - 1.0f) < 0.02f &&
                     std::abs(h / static_cast<float>(tex->height) - 1.0f) < 0.02f;
        if (exact) {
            // One window pixel per texel: whole-pixel pieces, copied without scaling (the
            // software renderer's fast path, and no seams between the pieces).
            int x = static_cast<int>(std::lround(left));
            int y = static_cast<int>(std::lround(top));
            int remaining = static_cast<int>(std::lround(texelsX));
            int sx = static_cast<int>((u0 - std::floor(u0)) * static_cast<float>(tex->width)) %
                     tex->width;
            while (remaining > 0) {
                int piece = std::min(remaining, tex->width - sx);
                if (x + piece > 0 && x < W) {
                    SDL_Rect src{sx, 0, piece, tex->height};
                    SDL_Rect dst{x, y, piece, tex->height};
                    SDL_RenderCopy(renderer, tex->texture, &src, &dst);
                }
                x += piece;
                remaining -= piece;
                sx = 0;
            }
            continue;
        }
        for (float u = u0; u < u1 - 1e-5f;) {
            float uEnd = std::min(u1, std::floor(u) + 1.0f);
            float su = u - std::floor(u), eu = uEnd - std::floor(u);
            float x0 = left + (u - u0) / (u1 - u0) * w, x1 = left + (uEnd - u0) / (u1 - u0) * w;
            for (float v = v0; v < v1 - 1e-5f;) {
                float vEnd = std::min(v1, std::floor(v) + 1.0f);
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
                    SDL_RenderCopyF(renderer, tex->texture, &src, &dst);
                }
                v = vEnd;
            }
            u = uEnd;
        }
    }

    // Particles: simulated here, in world space, from the emitters' state.
    for (ParticleEmitter* e : emitters) {
        EmitterState& s = particles[e];
        if (e->clears() != s.clears) {
            s.clears = e->clears();
            s.particles.clear();
        }
        Vec2 origin = e->node().position().xy();
        auto spawn = [&](bool burst) {
            if (s.particles.size() >= s.particles.capacity()) {
                return;
            }
            Particle p;
            float a = nextRandom() * 2.0f * std::numbers::pi_v<float>;
            float sp = e->speed * (0.4f + 0.6f * nextRandom());
            if (burst) {
                p.velocity = {std::cos(a) * sp, std::sin(a) * sp};
            } else {
                // A steady stream trails behind what carries it.
                p.velocity = {sp * (0.6f + 0.4f * nextRandom()), (nextRandom() - 0.5f) * sp * 0.5f};
            }
            p.position = origin;
            p.life = e->lifetime * (0.7f + 0.3f * nextRandom());
            p.size = e->size * (0.7f + 0.6f * nextRandom());
            p.phase = nextRandom() * 6.28f;
            p.kind = static_cast<int>(s.particles.size() % 3);
            s.particles.push_back(p);
        };
        if (e->plays() != s.plays) {
            s.plays = e->plays();
            s.elapsed = 0.0f;
            s.accumulator = 0.0f;
            for (int i = 0; i < e->burst; ++i) {
                spawn(true);
            }
        }
        if (e->isPlaying() && e->emissionEnabled() && (e->looping || s.elapsed < e->duration)) {
            s.accumulator += e->rate * dt;
            while (s.accumulator >= 1.0f) {
                s.accumulator -= 1.0f;
                spawn(false);
            }
        }
        if (!e->isPaused()) {
            s.elapsed += dt;
        }
        const art::ParticleLook& look = s.look;
        bool explosion = look.sprite == "spark";
        std::size_t keep = 0;
        for (Particle& p : s.particles) {
            p.age += dt;
            if (p.age >= p.life) {
                continue;
            }
            p.position = p.position + p.velocity * dt;
            p.position.y += look.rise * dt;
            p.velocity = p.velocity * (1.0f - std::min(1.0f, 2.5f * dt));
            if (explosion && p.kind == 0) {
                p.velocity.y -= 9.0f * dt;  // debris falls
            }
            s.particles[keep++] = p;
        }
        s.particles.resize(keep);
        for (const Particle& p : s.particles) {
            float k = p.age / p.life;
            std::string_view sprite = look.sprite;
            bool tinted = look.tinted;
            float growth = look.growth;
            if (explosion) {
                sprite = p.kind == 0 ? "debris" : (p.kind == 1 ? "smoke" : "spark");
                tinted = p.kind == 2;
                growth = p.kind == 1 ? 3.0f : 1.5f;
            }
            const SdlTexture* tex = texture(sprite);
            if (tex == nullptr) {
                continue;
            }
            float size = p.size * lerp(1.0f, growth, k) * ppu * 2.0f;
            Vec2 at = p.position;
            at.x += look.wobble * std::sin(p.phase + p.age * 8.0f);
            Vec2 c = camera.toWindow(at, W, H);
            Color col = tinted ? e->color : Color{};
            col.a *= 1.0f - k * k;
            tint(tex->texture, col);
            SDL_FRect dst{c.x - size * 0.5f, c.y - size * 0.5f, size, size};
            if (sprite == "debris") {
                // Debris tumbles; round particles look the same at any angle.
                SDL_RenderCopyExF(renderer, tex->texture, nullptr, &dst,
                                  p.phase * kDegrees + p.age * 360.0f, nullptr, SDL_FLIP_NONE);
            } else {
                SDL_RenderCopyF(renderer, tex->texture, nullptr, &dst);
            }
        }
    }

    // The interface canvas in scene order (later widgets on top). The world fills the whole
    // window; the canvas is letterboxed inside it, so the bars show the world, not black.
    const Button* pressed = world.pressedButton();
    for (const Widget* w : widgets) {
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
        const SdlTexture* tex = texture(spriteName);
        if (tex == nullptr) {
            continue;
        }
        tint(tex->texture, col);
        float fillAmount = 1.0f;
        if (const auto* image = dynamic_cast<const Image*>(w)) {
            fillAmount = std::clamp(image->fillAmount, 0.0f, 1.0f);
        }
        if (tex->art->slice > 0.0f && fillAmount >= 1.0f) {
            drawSliced(*tex, dst, fit.scale);
            continue;
        }
        SDL_Rect src{0, 0,
                     std::max(1, static_cast<int>(static_cast<float>(tex->width) * fillAmount)),
                     tex->height};
        dst.w *= fillAmount;
        if (dst.w > 0.0f && look.rotation == 0.0f) {
            SDL_RenderCopyF(renderer, tex->texture, &src, &dst);
        } else if (dst.w > 0.0f) {
            SDL_RenderCopyExF(renderer, tex->texture, &src, &dst, -look.rotation, nullptr,
                              SDL_FLIP_NONE);
        }
    }
    drawAdverts(fit);
}

}  // namespace dd
