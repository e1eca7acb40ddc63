// The SDL backend's sprites: painted from the catalogue when first needed (the sprites a scene
// names when it loads, anything else the first time it is drawn) and kept as textures.
#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/media/Animator.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/media/Widgets.h"
#include "platform/scene/World.h"
#include "platform/sdl/SdlImpl.h"

namespace dd {

// The art is painted when first needed: the sprites a scene names when it loads, anything else
// the first time it is drawn. All of it when the window opens would delay its first frame.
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

const SdlTexture* SdlBackend::Impl::texture(std::string_view name) {
    if (auto it = textures.find(name); it != textures.end()) {
        return &it->second;
    }
    std::optional<SpriteInfo> s = catalogue->sprite(name);
    if (!s) {
        return nullptr;
    }
    float k = spriteScale * s->density;
    int w =
        std::max(1, static_cast<int>(std::lround(s->width / static_cast<float>(s->repeat) * k)));
    int h = std::max(1, static_cast<int>(std::lround(s->height * k)));
    Picture pic = catalogue->paint(s->name, w, h);
    if (pic.width <= 0 || pic.height <= 0) {
        return nullptr;
    }
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       pic.width, pic.height);
    if (t == nullptr) {
        Log::error("cannot make the sprite '%s': %s", LogName(name).c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, pic.pixels.data(), pic.width * 4);
    SDL_SetTextureBlendMode(t, s->opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return &(textures[s->name] = SdlTexture{t, pic.width, pic.height, *s});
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

}  // namespace dd
