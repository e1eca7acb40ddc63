// The SDL backend's sprites: painted from the catalogue when first needed (the sprites a scene
// names when it loads, anything else the first time it is drawn) and kept as textures.
#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "platform/Log.h"
#include "platform/media/Animator.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/media/Widgets.h"
#include "platform/scene/World.h"
#include "platform/sdl/SdlImpl.h"

namespace dd {

namespace {

// Rows of painted pixels (the painter's RGBA layout, `width` to a row) into a texture of
// `format`, converted on the way when that is another layout.
void upload(SDL_Texture* t, Uint32 format, const std::uint32_t* pixels, int width, int height) {
    if (format == SDL_PIXELFORMAT_RGBA32) {
        SDL_UpdateTexture(t, nullptr, pixels, width * 4);
        return;
    }
    std::vector<std::uint32_t> converted(static_cast<std::size_t>(width) *
                                         static_cast<std::size_t>(height));
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, pixels, width * 4, format,
                      converted.data(), width * 4);
    SDL_UpdateTexture(t, nullptr, converted.data(), width * 4);
}

}  // namespace

// The art is painted when first drawn, at the size it is drawn: painting every sprite a scene
// names when it loads, or all of them when the window opens, would delay its first frame.
bool SdlBackend::Impl::makeArt(float scale, std::string* error) {
    spriteScale = scale;
    // Room for a busy scene, so drawing a running one allocates nothing.
    renderers.reserve(4096);
    widgets.reserve(1024);
    emitters.reserve(512);
    items.reserve(4096);
    textures.reserve(256);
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

SdlTexture SdlBackend::Impl::paint(const SpriteInfo& info, int width, int height) {
    width = std::clamp(width, 1, maxTextureWidth);
    height = std::clamp(height, 1, maxTextureWidth);
    Picture pic = catalogue->paint(info.name, width, height);
    if (pic.width <= 0 || pic.height <= 0) {
        return {};
    }
    const Uint32 format = info.opaque ? opaqueFormat : Uint32{SDL_PIXELFORMAT_RGBA32};
    SDL_Texture* t =
        SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, pic.width, pic.height);
    if (t == nullptr) {
        Log::error("cannot make the sprite '%s': %s", LogName(info.name).c_str(), SDL_GetError());
        return {};
    }
    upload(t, format, pic.pixels.data(), pic.width, pic.height);
    // Opaque art is copied without blending where that saves the software renderer work; a GPU
    // blends it (the same pixels) rather than switch its blending between one copy and the next.
    SDL_SetTextureBlendMode(t, info.opaque && rowPieces ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    ++paintsThisFrame;
    PictureRows rows{{0, pic.height}, {0, pic.height}};
    SDL_Texture* solid = nullptr;
    if (!info.opaque) {
        rows = measureRows(pic);
        if (rowPieces) {
            solid = solidRows(pic, rows.solid);
        }
    }
    return SdlTexture{t, pic.width, pic.height, info, frameStamp, rows, solid};
}

SDL_Texture* SdlBackend::Impl::solidRows(const Picture& pic, RowSpan rows) {
    if (rows.empty()) {
        return nullptr;
    }
    const int height = rows.bottom - rows.top;
    SDL_Texture* t =
        SDL_CreateTexture(renderer, opaqueFormat, SDL_TEXTUREACCESS_STATIC, pic.width, height);
    if (t == nullptr) {
        return nullptr;  // the solid rows are then copied from the picture, blended
    }
    upload(t, opaqueFormat, pic.pixels.data() + static_cast<std::size_t>(rows.top) * pic.width,
           pic.width, height);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    return t;
}

std::optional<SpriteInfo> SdlBackend::Impl::spriteInfo(std::string_view name) const {
    if (auto it = textures.find(name); it != textures.end() && it->second.count > 0) {
        return it->second.sizes[0].art;
    }
    return catalogue->sprite(name);
}

const SdlTexture* SdlBackend::Impl::texture(std::string_view name) {
    if (auto it = textures.find(name); it != textures.end() && it->second.count > 0) {
        SdlTexture& t = it->second.sizes[0];
        t.used = frameStamp;
        return &t;
    }
    std::optional<SpriteInfo> s = catalogue->sprite(name);
    if (!s) {
        return nullptr;
    }
    // At its design size for this window (drawn at many sizes: particles, the canvas).
    float k = spriteScale * s->density;
    SdlTexture made =
        paint(*s, static_cast<int>(std::lround(s->width / static_cast<float>(s->repeat) * k)),
              static_cast<int>(std::lround(s->height * k)));
    if (made.texture == nullptr) {
        return nullptr;
    }
    SpriteTextures& all = textures[s->name];
    all.sizes[0] = made;
    all.count = 1;
    return &all.sizes[0];
}

const SdlTexture* SdlBackend::Impl::textureAt(std::string_view name, float width, float height) {
    const int w = std::clamp(static_cast<int>(std::lround(width)), 1, maxTextureWidth);
    const int h = std::clamp(static_cast<int>(std::lround(height)), 1, maxTextureWidth);
    auto it = textures.find(name);
    if (it == textures.end() || it->second.count == 0) {
        std::optional<SpriteInfo> s = catalogue->sprite(name);
        if (!s) {
            return nullptr;
        }
        SdlTexture made = paint(*s, w, h);
        if (made.texture == nullptr) {
            return nullptr;
        }
        SpriteTextures& all = textures[s->name];
        all.sizes[0] = made;
        all.count = 1;
        return &all.sizes[0];
    }
    SpriteTextures& all = it->second;
    // Within a pixel is the size (rounding moves a sprite's size by a pixel as it moves).
    auto fits = [&](const SdlTexture& t) {
        return std::abs(t.width - w) <= 1 && std::abs(t.height - h) <= 1;
    };
    for (std::size_t i = 0; i < all.count; ++i) {
        if (fits(all.sizes[i])) {
            all.sizes[i].used = frameStamp;
            // The most recently drawn first: texture(name) hands that one out.
            if (i > 0 && all.sizes[0].used != frameStamp) {
                std::swap(all.sizes[0], all.sizes[i]);
                return &all.sizes[0];
            }
            return &all.sizes[i];
        }
    }
    constexpr int kSteadyFrames = 3;
    constexpr int kPaintsPerFrame = 2;
    if (all.wantWidth == w && all.wantHeight == h) {
        if (all.wantSeen != frameStamp) {
            all.wantFrames = all.wantSeen + 1 == frameStamp ? all.wantFrames + 1 : 1;
            all.wantSeen = frameStamp;
        }
    } else {
        all.wantWidth = w;
        all.wantHeight = h;
        all.wantFrames = 1;
        all.wantSeen = frameStamp;
    }
    if (all.wantFrames >= kSteadyFrames && paintsThisFrame < kPaintsPerFrame) {
        SdlTexture made = paint(all.sizes[0].art, w, h);
        if (made.texture != nullptr) {
            std::size_t slot = all.count;
            if (slot == SpriteTextures::kSizes) {
                // The size drawn longest ago makes room.
                slot = 0;
                for (std::size_t i = 1; i < all.count; ++i) {
                    if (all.sizes[i].used < all.sizes[slot].used) {
                        slot = i;
                    }
                }
                destroyTexture(all.sizes[slot]);
            } else {
                ++all.count;
            }
            all.sizes[slot] = made;
            all.wantWidth = all.wantHeight = 0;
            return &all.sizes[slot];
        }
    }
    // Meanwhile the nearest size is stretched.
    const SdlTexture* nearest = &all.sizes[0];
    auto distance = [&](const SdlTexture& t) {
        return std::abs(t.width - w) + std::abs(t.height - h);
    };
    for (std::size_t i = 1; i < all.count; ++i) {
        if (distance(all.sizes[i]) < distance(*nearest)) {
            nearest = &all.sizes[i];
        }
    }
    all.sizes[static_cast<std::size_t>(nearest - all.sizes.data())].used = frameStamp;
    return nearest;
}

// A new scene: the sprites it names nowhere (renderers, images, animator poses) let go of their
// textures before it paints its own, and so do the text sizes, so a window holds one scene's
// art, not every scene's it has shown.
void SdlBackend::Impl::forgetOtherScenesArt(World& world) {
    std::unordered_set<std::string_view> named;
    for (std::string_view kept : {"white", "button", "panel", "close", "bubble", "spark", "smoke",
                                  "debris", "sparkle", "flame"}) {
        named.insert(kept);
    }
    for (const auto& o : world.objects()) {
        for (const auto& c : o->components()) {
            if (const auto* r = dynamic_cast<const SpriteRenderer*>(c.get())) {
                named.insert(r->sprite);
            } else if (const auto* i = dynamic_cast<const Image*>(c.get())) {
                named.insert(i->sprite);
            } else if (const auto* a = dynamic_cast<const Animator*>(c.get())) {
                for (const AnimatorPose& p : a->poses) {
                    named.insert(p.sprite);
                }
            }
        }
    }
    // Text sizes too: a strip is made again when a text draws with it (its glyphs as they are
    // drawn), and a large title's strip is some megabytes.
    for (auto& [size, f] : fonts) {
        SDL_DestroyTexture(f.texture);
        TTF_CloseFont(f.ttf);
    }
    fonts.clear();
    for (auto it = textures.begin(); it != textures.end();) {
        if (named.count(it->first) == 0) {
            for (std::size_t i = 0; i < it->second.count; ++i) {
                destroyTexture(it->second.sizes[i]);
            }
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlBackend::Impl::forgetUnusedSizes() {
    constexpr std::uint64_t kLinger = 600;  // frames
    for (auto& [name, all] : textures) {
        for (std::size_t i = 0; i < all.count;) {
            if (all.count > 1 && all.sizes[i].used + kLinger < frameStamp) {
                destroyTexture(all.sizes[i]);
                all.sizes[i] = all.sizes[all.count - 1];
                all.sizes[--all.count] = SdlTexture{};
            } else {
                ++i;
            }
        }
    }
}

void SdlBackend::Impl::release() {
    for (auto& [name, all] : textures) {
        for (std::size_t i = 0; i < all.count; ++i) {
            destroyTexture(all.sizes[i]);
        }
    }
    textures.clear();
    for (auto& [size, f] : fonts) {
        SDL_DestroyTexture(f.texture);
        TTF_CloseFont(f.ttf);
    }
    fonts.clear();
}

}  // namespace dd
