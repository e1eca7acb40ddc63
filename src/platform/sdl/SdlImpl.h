// The SDL backend's insides, shared by its input/sound part and its drawing parts (textures,
// text, the frame's passes, the advert overlay). Only the files of src/platform/sdl include this.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Math.h"
#include "platform/media/Catalogue.h"
#include "platform/media/DrawBudget.h"
#include "platform/media/Particles.h"
#include "platform/sdl/ClipMixer.h"
#include "platform/sdl/GlyphRows.h"
#include "platform/sdl/PictureRows.h"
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
    SpriteInfo art;
    std::uint64_t used = 0;  // the last frame that drew it
    PictureRows rows;        // what shows and what is solid, to copy 1:1 (PictureRows.h)
    // The solid rows of a see-through picture again, in the opaque layout and copied without
    // blending: a frame never switches the blending of `texture` (the software renderer remakes
    // its blit, and allocates, each time it is switched).
    SDL_Texture* solid = nullptr;
};

// Lets go of a sprite texture and its solid rows.
inline void destroyTexture(SdlTexture& t) {
    if (t.solid != nullptr) {
        SDL_DestroyTexture(t.solid);
    }
    if (t.texture != nullptr) {
        SDL_DestroyTexture(t.texture);
    }
    t.solid = nullptr;
    t.texture = nullptr;
}

// Whole rows of the window a later copy paints over with opaque pixels from edge to edge.
struct CoveredRows {
    std::size_t item;  // the draw item that paints them
    RowSpan rows;
};

// A sprite's textures, each painted at a size it is drawn at (copying a texture at its own size
// is several times cheaper than stretching it), the most recently drawn first. A size drawn on a
// few frames in a row gets a texture of its own; one drawn only in passing (a tween, a pulse)
// is stretched from the nearest.
struct SpriteTextures {
    static constexpr std::size_t kSizes = 4;
    std::array<SdlTexture, kSizes> sizes{};
    std::size_t count = 0;
    int wantWidth = 0;  // a size asked for that has no texture yet, and on how many frames
    int wantHeight = 0;
    int wantFrames = 0;
    std::uint64_t wantSeen = 0;
};

// One font size: its glyphs (ASCII) and the same glyphs outlined, each put in the size's strip
// the first time it is drawn, in rows no wider than the renderer's largest texture.
struct GlyphFont {
    struct Glyph {
        SDL_Rect fill{};
        SDL_Rect outline{};
        int advance = -1;  // measured when first needed
    };
    SDL_Texture* texture = nullptr;  // the strip, made when the first glyph is drawn
    int textureWidth = 0;            // the strip's room, at least the glyphs' rows
    int textureHeight = 0;
    std::array<Glyph, 96> glyphs{};
    // The glyphs in the strip in the order they were first drawn (glyph i is slot 2i, its outline
    // 2i + 1), where each goes, and which slots have been looked at.
    std::vector<GlyphBox> boxes;
    std::vector<std::uint8_t> slots;
    std::bitset<2 * 96> placed;
    StripSize strip;
    TTF_Font* ttf = nullptr;  // at this size, kept to render glyphs as they are first drawn
    int height = 0;
    int outline = 0;
    std::uint64_t used = 0;  // the last frame that drew with it
};

struct DrawItem {
    int layer;
    int order;
    int sequence;
    const SpriteRenderer* renderer;
};

// A renderer's sprite where this frame draws it: the centre in window pixels, the size (negative
// when flipped), the rotation in degrees and the colour; x is the world's, for its motion.
struct Placement {
    std::string_view sprite;
    float x = 0.0f;
    Vec2 centre;
    float width = 0.0f;
    float height = 0.0f;
    float angle = 0.0f;
    Color color;
};

// Where the frame is drawn: the window's pixels, the canvas in them and the camera.
struct FrameView {
    const CanvasFit& fit;
    const Camera& camera;
    int width;
    int height;
    float pixelsPerUnit;
    float time;
};

struct SdlBackend::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    const Catalogue* catalogue = nullptr;
    int textureLimit = 8192;                       // the renderer's own
    int maxTextureWidth = 8192;                    // what is made: the renderer's limit or lower
    Uint32 opaqueFormat = SDL_PIXELFORMAT_RGBA32;  // the layout of opaque art's textures
    // The software renderer copies a picture in row pieces (leaving out rows hidden behind solid
    // layers, solid rows unblended); a GPU draws it in one copy, where every piece would cost a
    // draw and switches of the blending that outweigh the pixels left out.
    bool rowPieces = true;
    std::unordered_map<std::string_view, SpriteTextures> textures;
    int paintsThisFrame = 0;  // sizes painted anew this frame (a budget keeps frames smooth)
    std::unordered_map<int, GlyphFont> fonts;
    TTF_Font* fontProbe = nullptr;
    std::vector<SDL_GameController*> pads;
    std::array<SDL_FingerID, 31> fingers{};  // pointer ids 1..31 for touches
    std::array<bool, 31> fingerUsed{};

    // Sound.
    struct Clip {
        std::vector<std::int16_t> samples;  // mono
        bool music = false;
    };
    std::unordered_map<std::string_view, Clip> clips;
    SDL_AudioDeviceID audio = 0;
    ClipMixer mixer;  // touched with the device locked: its thread mixes from it

    // What the scene holds, refreshed when objects come or go.
    const World* seenWorld = nullptr;
    std::uint64_t seenLoads = ~0ull;
    std::uint64_t frameStamp = 0;
    // Glyphs a frame draws at most (the game's frames draw a few hundred): texts set at run time
    // and adverts come on top of the scene's, which are bounded when it loads.
    static constexpr int kMaxGlyphsPerFrame = 8192;
    int glyphsLeft = kMaxGlyphsPerFrame;
    // Pixels and copies the frame has drawn; a scene that passes them is told once in the log.
    DrawBudget budget;
    bool overBudgetSaid = false;
    std::vector<const SpriteRenderer*> renderers;
    std::vector<const Widget*> widgets;
    std::vector<ParticleEmitter*> emitters;
    std::vector<DrawItem> items;
    std::vector<CoveredRows> covers;  // this frame's, by item
    std::vector<RowSpan> hidden;      // the rows hiding the item being drawn, merged
    ParticleField particles;

    float spriteScale = 1.0f;  // pixels per design pixel the art was painted at

    // Textures (SdlTextures.cpp).
    bool makeArt(float scale, std::string* error);
    // The sprite's texture, painted now if it was not yet; null for a name the art lacks.
    const SdlTexture* texture(std::string_view name);
    // The sprite's texture for drawing it width x height pixels: one painted at that size (now,
    // when it is the sprite's first or has been asked for on a few frames), else the nearest.
    const SdlTexture* textureAt(std::string_view name, float width, float height);
    SdlTexture paint(const SpriteInfo& info, int width, int height);
    // The solid rows of a see-through picture as a texture of their own (nothing when none).
    SDL_Texture* solidRows(const Picture& pic, RowSpan rows);
    std::optional<SpriteInfo> spriteInfo(std::string_view name) const;
    // Lets go of sizes no frame has drawn for a while (a window that changed size).
    void forgetUnusedSizes();
    void forgetOtherScenesArt(World& world);
    void release();

    // The frame (SdlDraw.cpp): the live things gathered, then each pass.
    void refreshScene(World& world);
    void drawFrame(World& world, const CanvasFit& fit, const Camera& camera);
    void drawWorld(const FrameView& view);
    Placement place(const SpriteRenderer& r, const FrameView& view) const;
    const SdlTexture* drawnTexture(const SpriteRenderer& r, std::string_view name, float w,
                                   float h);
    // The window rows the copies in front of `item` cover, merged, into `hidden`, with those
    // above and below the window.
    void gatherHidden(std::size_t item, int windowHeight);
    void findCovers(const FrameView& view);
    // Copies texture rows 1:1 to the window with their top-left at (x, y), the columns
    // [sx, sx + width): leaves out the rows that show nothing and, in row pieces, those that
    // `hidden` holds, and copies solid rows without blending.
    void copyRows(const SdlTexture& tex, int sx, int width, int x, int y, Uint8 alpha);
    void drawTiled(const SpriteRenderer& r, const SdlTexture& tex, Vec2 centre, float w, float h,
                   int windowWidth, Uint8 alpha);
    void drawParticles(const FrameView& view);
    void drawCanvas(World& world, const FrameView& view);
    void drawSliced(const SdlTexture& tex, const SDL_FRect& dst, float canvasScale);
    // Every copy of the scene's frame goes through these, within the frame's budget.
    void drawCopy(SDL_Texture* t, const SDL_Rect* src, const SDL_FRect& dst);
    void drawTurned(SDL_Texture* t, const SDL_Rect* src, const SDL_FRect& dst, double angle,
                    SDL_RendererFlip flip);

    // The advert overlay (SdlAdverts.cpp).
    void drawAdverts(const CanvasFit& fit);

    // Text (SdlText.cpp).
    GlyphFont* font(int pixelSize);
    void renderGlyph(GlyphFont& font, int glyph, int outlined);
    SDL_Surface* glyphSurface(GlyphFont& font, int slot);
    void drawGlyphCell(GlyphFont& font, std::size_t box, SDL_Surface* glyph);
    int glyphAdvance(GlyphFont& font, int glyph);
    std::vector<Uint32> glyphCell;
    void forgetUnusedFonts();
    static constexpr std::size_t kKeptFonts = 12;
    static constexpr std::uint64_t kFontLinger = 120;  // frames
    void drawText(std::string_view text, float x, float y, int pixelSize, int align, Color color);
    void drawWrapped(std::string_view text, float x, float y, float width, int pixelSize,
                     Color color);
    float textWidth(std::string_view text, int pixelSize);
};

// Shared by the drawing files.
Uint8 colorByte(float v);
void tint(SDL_Texture* t, Color c);

}  // namespace dd
