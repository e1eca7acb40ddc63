// The SDL backend's insides, shared by its input/sound part and its drawing part.
// Only the files of src/platform/sdl include this.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "art/Art.h"
#include "platform/Math.h"
#include "platform/sdl/SdlBackend.h"

namespace dd {

class Object;
class ParticleEmitter;
class SpriteRenderer;
class Widget;
class World;

struct SdlTexture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    const art::SpriteArt* art = nullptr;
};

// One font size: a strip of glyphs (ASCII) and the same glyphs outlined.
struct GlyphFont {
    struct Glyph {
        SDL_Rect fill{};
        SDL_Rect outline{};
        int advance = 0;
    };
    SDL_Texture* texture = nullptr;
    std::array<Glyph, 96> glyphs{};
    int height = 0;
    int outline = 0;
    std::uint64_t used = 0;  // the last frame that drew with it
};

struct Particle {
    Vec2 position;
    Vec2 velocity;
    float age = 0.0f;
    float life = 1.0f;
    float size = 0.1f;
    float phase = 0.0f;
    int kind = 0;
};

struct EmitterState {
    std::vector<Particle> particles;
    float accumulator = 0.0f;
    float elapsed = 0.0f;
    int plays = -1;
    int clears = 0;
    std::uint64_t seen = 0;
    art::ParticleLook look{};
};

struct DrawItem {
    int layer;
    int order;
    int sequence;
    const SpriteRenderer* renderer;
};

struct SdlBackend::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unordered_map<std::string_view, SdlTexture> textures;
    std::unordered_map<int, GlyphFont> fonts;
    TTF_Font* fontProbe = nullptr;
    std::vector<SDL_GameController*> pads;
    std::array<SDL_FingerID, 31> fingers{};  // pointer ids 1..31 for touches
    std::array<bool, 31> fingerUsed{};

    // Sound.
    struct Clip {
        std::vector<std::int16_t> samples;
        Mix_Chunk* chunk = nullptr;
        bool music = false;
    };
    std::unordered_map<std::string_view, Clip> clips;

    // What the scene holds, refreshed when objects come or go.
    const World* seenWorld = nullptr;
    std::uint64_t seenLoads = ~0ull;
    std::uint64_t frameStamp = 0;
    std::vector<const SpriteRenderer*> renderers;
    std::vector<const Widget*> widgets;
    std::vector<ParticleEmitter*> emitters;
    std::vector<DrawItem> items;
    std::unordered_map<const ParticleEmitter*, EmitterState> particles;
    std::uint32_t random = 0x2545F491u;

    float spriteScale = 1.0f;  // pixels per design pixel the art was painted at

    float nextRandom() {
        random ^= random << 13;
        random ^= random >> 17;
        random ^= random << 5;
        return static_cast<float>(random & 0xFFFFFF) / 16777215.0f;
    }

    // Drawing (SdlDraw.cpp).
    bool makeArt(float scale, std::string* error);
    void drawFrame(World& world, const CanvasFit& fit, const Camera& camera);
    void refreshScene(World& world);
    // The sprite's texture, painted now if it was not yet; null for a name the art lacks.
    const SdlTexture* texture(std::string_view name);
    void paintSceneArt(World& world);
    void drawSliced(const SdlTexture& tex, const SDL_FRect& dst, float canvasScale);
    void drawWrapped(std::string_view text, float x, float y, float width, int pixelSize,
                     Color color);
    void drawAdverts(const CanvasFit& fit);
    GlyphFont* font(int pixelSize);
    void forgetUnusedFonts();
    static constexpr std::size_t kKeptFonts = 12;
    static constexpr std::uint64_t kFontLinger = 120;  // frames
    void drawText(std::string_view text, float x, float y, int pixelSize, int align, Color color);
    float textWidth(std::string_view text, int pixelSize);
    void release();
};

}  // namespace dd
