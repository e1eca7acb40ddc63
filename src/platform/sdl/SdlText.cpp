// The SDL backend's text: a strip of glyphs per text size (made with SDL_ttf when a size is first
// drawn, let go when unused), lines drawn glyph by glyph with an outline, words wrapped.
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/Log.h"
#include "platform/sdl/GlyphRows.h"
#include "platform/sdl/SdlImpl.h"

namespace dd {

namespace {

const Color kTextOutline{11.0f / 255.0f, 30.0f / 255.0f, 58.0f / 255.0f, 1.0f};

}  // namespace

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
    // Nothing is measured or rendered yet: a size's texts use a few of its 192 glyphs, and its
    // strip holds only those (a title size's strip of every glyph was megabytes).
    GlyphFont g;
    g.height = TTF_FontHeight(f);
    g.outline = std::max(1, static_cast<int>(std::lround(px / 22.0f)));
    g.used = frameStamp;
    g.ttf = f;
    return &fonts.emplace(px, std::move(g)).first->second;
}

int SdlBackend::Impl::glyphAdvance(GlyphFont& g, int i) {
    int& adv = g.glyphs[static_cast<std::size_t>(i)].advance;
    if (adv < 0) {
        adv = 0;
        TTF_SetFontOutline(g.ttf, 0);
        TTF_GlyphMetrics(g.ttf, static_cast<Uint16>(i + 32), nullptr, nullptr, nullptr, nullptr,
                         &adv);
    }
    return adv;
}

// A glyph as SDL_ttf renders it alone (as wide and tall as the text of that one character),
// white, in the strip's pixel format; null when the font has nothing for it.
SDL_Surface* SdlBackend::Impl::glyphSurface(GlyphFont& g, int slot) {
    TTF_SetFontOutline(g.ttf, slot % 2 == 0 ? 0 : g.outline);
    SDL_Surface* drawn = TTF_RenderGlyph_Blended(g.ttf, static_cast<Uint16>(slot / 2 + 32),
                                                 SDL_Color{255, 255, 255, 255});
    SDL_Surface* s =
        drawn != nullptr ? SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_FreeSurface(drawn);
    if (s != nullptr && (s->w <= 0 || s->h <= 0)) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

// A glyph goes into the strip the first time it is drawn: after the glyphs before it, 2 clear
// pixels after each, a new row where the row would pass the renderer's largest texture. Those
// before it never move, so when the strip's texture has no room for it a larger one is made
// (twice the room) and the glyphs so far are rendered into it again.
void SdlBackend::Impl::renderGlyph(GlyphFont& g, int i, int k) {
    const std::size_t slot = static_cast<std::size_t>(2 * i + k);
    if (g.placed[slot]) {
        return;
    }
    g.placed[slot] = true;
    constexpr int kGap = 2;
    SDL_Surface* s = glyphSurface(g, static_cast<int>(slot));
    if (s == nullptr) {
        return;  // the font has no such glyph: it takes no room and draws nothing
    }
    g.boxes.push_back(GlyphBox{s->w, s->h});
    g.slots.push_back(static_cast<std::uint8_t>(slot));
    g.strip = packGlyphRows(g.boxes, maxTextureWidth, kGap);
    if (g.strip.width > g.textureWidth || g.strip.height > g.textureHeight) {
        const int width = g.strip.width > g.textureWidth
                              ? std::max(g.strip.width,
                                         std::min(maxTextureWidth,
                                                  2 * std::max(g.textureWidth, 2 * g.strip.height)))
                              : g.textureWidth;
        const int height = g.strip.height > g.textureHeight
                               ? std::max(g.strip.height, 2 * g.textureHeight)
                               : g.textureHeight;
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                           SDL_TEXTUREACCESS_STATIC, width, height);
        if (t == nullptr) {
            Log::error("cannot make a strip of %dx%d for text: %s", width, height, SDL_GetError());
            SDL_FreeSurface(s);
            g.boxes.pop_back();
            g.slots.pop_back();
            g.strip = packGlyphRows(g.boxes, maxTextureWidth, kGap);
            return;
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        if (g.texture != nullptr) {
            SDL_DestroyTexture(g.texture);
        }
        g.texture = t;
        g.textureWidth = width;
        g.textureHeight = height;
        for (std::size_t b = 0; b + 1 < g.boxes.size(); ++b) {
            drawGlyphCell(g, b, glyphSurface(g, g.slots[b]));
        }
    }
    drawGlyphCell(g, g.boxes.size() - 1, s);
}

// Writes one glyph's cell of the strip whole: the glyph and the clear pixels after and below it.
// Takes the surface.
void SdlBackend::Impl::drawGlyphCell(GlyphFont& g, std::size_t b, SDL_Surface* s) {
    constexpr int kGap = 2;
    const GlyphBox& box = g.boxes[b];
    const int slot = g.slots[b];
    const int i = slot / 2, k = slot % 2;
    SDL_Rect& at = k == 0 ? g.glyphs[static_cast<std::size_t>(i)].fill
                          : g.glyphs[static_cast<std::size_t>(i)].outline;
    at = SDL_Rect{box.x, box.y, box.w, box.h};
    const int cw = std::min(box.w + kGap, g.textureWidth - box.x);
    const int ch = std::min(box.rowHeight, g.textureHeight - box.y);
    if (cw <= 0 || ch <= 0) {
        SDL_FreeSurface(s);
        return;
    }
    glyphCell.assign(static_cast<std::size_t>(cw) * static_cast<std::size_t>(ch), 0u);
    if (s != nullptr) {
        at.w = std::min(box.w, s->w);
        at.h = std::min(box.h, s->h);
        for (int y = 0; y < at.h && y < ch; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(
                static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
            std::copy_n(row, std::min(at.w, cw),
                        glyphCell.data() + static_cast<std::size_t>(y) * cw);
        }
        SDL_FreeSurface(s);
    }
    SDL_Rect dst{box.x, box.y, cw, ch};
    SDL_UpdateTexture(g.texture, &dst, glyphCell.data(), cw * 4);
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
            TTF_CloseFont(it->second.ttf);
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
        w += glyphAdvance(*f, i >= 0 && i < 96 ? i : '?' - 32);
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
    // Only the glyphs inside the window are drawn, and no more in a frame than its budget.
    int windowWidth = 0;
    SDL_GetRendererOutputSize(renderer, &windowWidth, nullptr);
    const auto right = static_cast<float>(windowWidth);
    int drawn = 0;
    for (int pass = 0; pass < 2; ++pass) {
        Color c =
            pass == 0 ? Color{kTextOutline.r, kTextOutline.g, kTextOutline.b, color.a} : color;
        tint(f->texture, c);
        float pen = left;
        int glyphs = glyphsLeft;
        for (char ch : text) {
            if (pen > right || glyphs <= 0 || budget.full()) {
                break;
            }
            int i = static_cast<unsigned char>(ch) - 32;
            const int at = i >= 0 && i < 96 ? i : '?' - 32;
            SDL_Texture* strip = f->texture;
            renderGlyph(*f, at, pass == 0 ? 1 : 0);
            if (f->texture != strip) {
                tint(f->texture, c);  // the strip was made again, larger
            }
            const GlyphFont::Glyph& g = f->glyphs[static_cast<std::size_t>(at)];
            const SDL_Rect& src = pass == 0 ? g.outline : g.fill;
            float off = pass == 0 ? static_cast<float>(f->outline) : 0.0f;
            SDL_FRect dst{pen - off, y - off, static_cast<float>(src.w), static_cast<float>(src.h)};
            if (src.w > 0 && dst.x + dst.w >= 0.0f) {
                drawCopy(f->texture, &src, dst);
                --glyphs;
            }
            pen += static_cast<float>(glyphAdvance(*f, at));
        }
        drawn = std::max(drawn, glyphsLeft - glyphs);
    }
    glyphsLeft -= drawn;
}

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

}  // namespace dd
