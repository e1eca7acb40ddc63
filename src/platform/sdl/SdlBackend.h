// The desktop backend: an SDL2 window and renderer, SDL2_ttf text, SDL2_mixer sound, and the
// keys, mouse, touch and game controllers fed into the world's input. Only src/app includes it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Backend.h"
#include "platform/media/Input.h"
#include "platform/sdl/Canvas.h"

namespace dd {

struct SdlOptions {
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
    // Null with the reason in `error` when there is no display or SDL fails.
    static std::unique_ptr<SdlBackend> create(const SdlOptions& options, std::string* error);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    bool pollInput(World& world) override;
    void draw(World& world) override;
    ScreenImage capture(World& world) override;
    int playClip(std::string_view clip, bool loop, float volume) override;
    void stopVoice(int voice) override;

    // Shows the drawn frame; with no vsync, waits so that frames are at most `kFrameCap` a second.
    void present();
    static constexpr int kFrameCap = 60;
    // Carries out the drawing queued for this frame (SDL batches it until the frame is shown or
    // read); the benchmarks call it to time the drawing itself.
    void finishDrawing();
    // Seconds on a monotonic clock.
    double now() const;

    // Called from pollInput: the window lost focus / a pad's Start was pressed. The app decides
    // what they mean for the game (a run pauses).
    std::function<void()> onFocusLost;
    std::function<void()> onPauseButton;
    // Called when Space, Return or keypad Enter goes down: true when the app took the key as a
    // tap on a button (then, until it is released, the key is not "Fire1").
    std::function<bool()> onConfirmKey;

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
    std::size_t spriteCount() const;
    // Text sizes held ready to draw (one strip of glyphs each).
    std::size_t fontCount() const;
    // The pixels of every sprite and glyph strip held, in bytes (4 a pixel).
    std::size_t textureBytes() const;

    struct Impl;

  private:
    SdlBackend();
    void handleEvent(World& world, const void* event);
    void updateSize(World& world);
    void refreshFire1(World& world);
    void pointer(World& world, PointerEvent event);
    void backReleased(World& world);
    void makeSound();

    std::unique_ptr<Impl> impl_;
    CanvasFit fit_;
    bool fullscreen_ = false;
    bool vsync_ = false;
    bool audioOpen_ = false;
    bool offscreen_ = false;
    std::string rendererName_;
    std::uint32_t keysHeld_ = 0;
    std::uint32_t keysTaken_ = 0;  // confirm keys the app took as a button's tap
    std::uint32_t padsHeld_ = 0;
    double lastPresent_ = 0.0;
    // The voice playing on each mixer channel (0: none); ids grow, so an old id stops nothing.
    std::array<int, 16> channelVoice_{};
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
};

}  // namespace dd
