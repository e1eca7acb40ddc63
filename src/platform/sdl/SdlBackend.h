// The desktop backend: an SDL2 window and renderer, SDL2_ttf text, sound mixed on SDL's audio
// device (ClipMixer.h), and the
// keys, mouse, touch and game controllers fed into the world's input. It draws and plays what the
// catalogue the app hands it holds. Only src/app includes it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Backend.h"
#include "platform/media/Catalogue.h"
#include "platform/media/DrawBudget.h"
#include "platform/media/Input.h"
#include "platform/sdl/Canvas.h"

namespace dd {

struct SdlOptions {
    // The pictures and clips to draw and play; it must outlive the backend.
    const Catalogue* catalogue = nullptr;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool mute = false;
    bool vsync = true;
    // Screenshots: draw with the software renderer, keep the window hidden, never present.
    bool offscreen = false;
    std::string title = "Deep Dash";
};

class SdlBackend : public Backend {
  public:
    // Opens the window (and the sound when not muted; no sound device is not an error).
    // Null with the reason in `error` when there is no display or SDL fails, or no catalogue.
    static std::unique_ptr<SdlBackend> create(const SdlOptions& options, std::string* error);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    bool pollInput(World& world) override;
    void draw(World& world) override;
    ScreenImage capture(World& world) override;
    int playClip(std::string_view clip, bool loop, float volume) override;
    void stopVoice(int voice) override;
    void setVolumes(float music, float effects) override;

    // Shows the drawn frame; with no vsync, waits so that frames are at most `kFrameCap` a second.
    void present() override;
    static constexpr int kFrameCap = 60;
    // Carries out the drawing queued for this frame (SDL batches it until the frame is shown or
    // read); the benchmarks call it to time the drawing itself.
    void finishDrawing();
    double now() const override;

    void setFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    bool hasVsync() const { return vsync_; }
    bool hasSound() const { return audioOpen_; }
    // SDL's name of the renderer drawing the window: "software", "opengl", "opengles2", ...
    const std::string& rendererName() const { return rendererName_; }
    const CanvasFit& canvas() const { return fit_; }
    Camera camera;

    // Milliseconds spent making the art and the sound when the backend opened.
    double artMilliseconds() const { return artMs_; }
    double soundMilliseconds() const { return soundMs_; }
    // When the first frame was shown, in milliseconds after the process started (to the
    // 10 ms of the system's process clock; negative before it or where unknown).
    double firstShownMilliseconds() const override { return firstShownMs_; }
    // Textures held, one for each size a sprite is drawn at.
    std::size_t spriteCount() const;
    // The sizes a sprite's textures were painted at, in pixels, the most recently drawn first.
    std::vector<std::pair<int, int>> paintedSizes(std::string_view sprite) const;
    // Text sizes held ready to draw (one strip of glyphs each, in rows no wider than
    // maxTextureWidth()).
    std::size_t fontCount() const;
    int maxTextureWidth() const;
    // Sets the widest texture made, up to the renderer's own limit, as a GPU with a smaller limit
    // would have it (text sizes are made again); tests use it.
    void limitTextureWidth(int pixels);
    // The widest sprite or glyph strip held, in pixels.
    int widestTexture() const;
    // Glyphs of text the last frame drew, and the particles it simulated.
    int glyphsDrawn() const;
    std::size_t particlesShown() const;
    // What the last frame drew of its budget: window areas, copies, and copies left out.
    const DrawBudget& drawnLastFrame() const;
    // The pixels of every sprite and glyph strip held, in bytes (4 a pixel).
    std::size_t textureBytes() const;

    struct Impl;

  private:
    SdlBackend();
    void handleEvent(World& world, const void* event);
    void updateSize(World& world);
    void refreshFire1(World& world);
    void makeSound();

    std::unique_ptr<Impl> impl_;
    CanvasFit fit_;
    bool fullscreen_ = false;
    bool vsync_ = false;
    bool audioOpen_ = false;
    bool offscreen_ = false;
    std::string rendererName_;
    std::uint32_t keysTaken_ = 0;  // confirm keys the app took as a button's tap
    std::uint32_t padsHeld_ = 0;
    double lastPresent_ = 0.0;
    // The voice playing on each mixer channel (0: none); ids grow, so an old id stops nothing.
    std::array<int, 16> channelVoice_{};
    // Each channel's own volume (the clip's, before the player's volume of its kind) and kind.
    std::array<float, 16> channelVolume_{};
    std::array<bool, 16> channelMusic_{};
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    int nextVoice_ = 0;
    // Clips asked for before the sound was made (the first frame's music).
    struct PendingClip {
        std::string clip;
        bool loop = false;
        float volume = 1.0f;
        int voice = 0;
    };
    std::array<PendingClip, 4> pending_{};
    bool wantSound_ = false;
    double artMs_ = 0.0;
    double soundMs_ = 0.0;
    double firstShownMs_ = -1.0;
    bool shownOnce_ = false;
};

}  // namespace dd
