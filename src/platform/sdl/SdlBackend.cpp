// The desktop backend's window, input and sound: SDL events become the world's input at step 1
// of a frame (so a press acts in the frame it arrives), and played clips go to the clip mixer on
// SDL's audio device.
#include "platform/sdl/SdlBackend.h"

#include <SDL_opengl.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>
#include <thread>

#include "platform/Log.h"
#include "platform/scene/World.h"
#include "platform/sdl/RendererChoice.h"
#include "platform/sdl/SdlImpl.h"

namespace dd {

namespace {

// The keys a desktop player presses for "that button": a bit each.
std::uint32_t confirmKeyBit(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_SPACE:
            return 1u;
        case SDL_SCANCODE_RETURN:
            return 2u;
        case SDL_SCANCODE_KP_ENTER:
            return 4u;
        default:
            return 0;
    }
}

// Whether the system has a GPU its GL could draw with: a render node of the kernel's DRM (the
// Mesa drivers for AMD, Intel and the rest) or NVIDIA's own driver. On other systems (Windows,
// macOS, Android) SDL's accelerated renderer is the system's own and has a GPU behind it.
bool hasGpuDevice() {
#if defined(__linux__) && !defined(__ANDROID__)
    std::error_code ec;
    std::filesystem::directory_iterator it("/dev/dri", ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::filesystem::path& node = it->path();
        if (node.filename().string().starts_with("renderD") &&
            ::access(node.c_str(), R_OK | W_OK) == 0) {
            return true;
        }
    }
    return ::access("/dev/nvidiactl", R_OK | W_OK) == 0;
#else
    return true;
#endif
}

RendererFacts rendererFacts() {
    RendererFacts f;
    const char* asked = SDL_getenv("DEEPDASH_RENDERER");
    f.asked = asked != nullptr ? asked : "";
    const char* driver = SDL_getenv("SDL_RENDER_DRIVER");
    f.sdlDriverAsked = driver != nullptr && *driver != '\0';
    f.gpuDevice = hasGpuDevice();
    f.glForcedSoftware = asksSoftwareGl(SDL_getenv("LIBGL_ALWAYS_SOFTWARE"));
    return f;
}

// The GL_RENDERER text of the GL context a GL renderer has just made current ("" for none).
std::string glRendererText() {
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* text = get != nullptr ? get(GL_RENDERER) : nullptr;
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

int softwareDriver() {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name != nullptr &&
            std::string_view(info.name) == "software") {
            return i;
        }
    }
    return -1;
}

std::string_view nameOf(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) {
        return "";
    }
    return info.name;
}

// Since the process began (on Linux, from its start time in /proc; -1 where that is unknown).
double millisecondsSinceProcessStart() {
#if defined(__linux__)
    std::FILE* f = std::fopen("/proc/self/stat", "r");
    if (f == nullptr) {
        return -1.0;
    }
    char line[1024] = {};
    std::size_t n = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    line[n] = '\0';
    // The start time is field 22, counted after the command name's closing parenthesis.
    const char* p = std::strrchr(line, ')');
    unsigned long long start = 0;
    for (int field = 2; p != nullptr && field < 22; ++field) {
        p = std::strchr(p + 1, ' ');
    }
    if (p == nullptr || std::sscanf(p + 1, "%llu", &start) != 1) {
        return -1.0;
    }
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    return (static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 -
            static_cast<double>(start) / ticks) *
           1000.0;
#else
    return -1.0;
#endif
}

double millisecondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

SdlBackend::SdlBackend() : impl_(std::make_unique<Impl>()) {}

std::unique_ptr<SdlBackend> SdlBackend::create(const SdlOptions& o, std::string* error) {
    auto fail = [error](std::string why) {
        if (error != nullptr) {
            *error = std::move(why);
        }
        return nullptr;
    };
    // The game handles its own quit: SDL turns SIGINT/SIGTERM (a desktop logging out) into
    // SDL_QUIT, which ends the loop and flushes the save.
    if (o.catalogue == nullptr) {
        return fail("no catalogue of pictures and clips to draw from");
    }
#ifndef __EMSCRIPTEN__  // a browser page always has its canvas
    auto unset = [](const char* name) {
        const char* v = std::getenv(name);
        return v == nullptr || *v == '\0';
    };
    if (!o.offscreen && unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("SDL_VIDEODRIVER")) {
        return fail("no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset)");
    }
#endif
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The software renderer draws into the window's own pixels (shared memory on X11). Without
    // this SDL would show those pixels through an OpenGL texture, loading the GL the software
    // renderer is there to avoid.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    // The game reads no typed text, so X's table of compose sequences (thousands of lines, read
    // and parsed at every start when the window opens its input method) is left empty: about a
    // tenth of the time to the first frame. One the player names is still read.
    setenv("XCOMPOSEFILE", "/dev/null", 0);
#endif
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        SDL_Quit();
        return fail(std::string("no display to open a window on (") + SDL_GetError() + ")");
    }
    // With no display SDL falls back on its offscreen driver: a window nobody sees, and a game
    // that runs on unseen. Only an explicit SDL_VIDEODRIVER (tests, screenshots) may get that.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (!o.offscreen && (asked == nullptr || *asked == '\0') && driver != nullptr &&
        (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy")) {
        SDL_Quit();
        return fail("no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset)");
    }
#if defined(__GLIBC__)
    // Large blocks go back to the system when freed: a sprite or a glyph strip being made, the
    // music while it is synthesised. Blocks up to a screenful of pixels are kept for reuse: SDL's
    // software renderer makes a scaled copy of each sprite that crosses the window's edge, every
    // frame, and the free end of the heap is kept as long as it is no larger (handed back and
    // taken again, its pages were cleared anew every frame). glibc's own thresholds move with what
    // was freed last, which left the peak memory of a run 16 MB higher or lower by the order the
    // art happened to be made in.
    SDL_DisplayMode desktop{};
    long screenful = SDL_GetDesktopDisplayMode(0, &desktop) == 0
                         ? static_cast<long>(desktop.w) * static_cast<long>(desktop.h) * 4
                         : 0;
    const int keep = static_cast<int>(std::clamp(screenful, 8l << 20, 32l << 20));
    mallopt(M_MMAP_THRESHOLD, keep);
    mallopt(M_TRIM_THRESHOLD, keep);
#endif
    std::unique_ptr<SdlBackend> b(new SdlBackend());
    Impl& m = *b->impl_;
    m.catalogue = o.catalogue;
    b->offscreen_ = o.offscreen;
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= o.offscreen ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    m.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                o.width, o.height, flags);
    if (m.window == nullptr) {
        return fail(std::string("cannot open a window (") + SDL_GetError() + ")");
    }
    SDL_SetWindowMinimumSize(m.window, 320, 180);
    RendererChoice choice;
    choice.renderer =
        WindowRenderer::Software;  // a screenshot draws what the goldens were drawn by
    if (!o.offscreen) {
        RendererFacts facts = rendererFacts();
        choice = chooseRenderer(facts);
        if (!choice.knownAsk) {
            Log::warning("DEEPDASH_RENDERER is '%.*s', not auto, software or gpu: the game chooses",
                         static_cast<int>(facts.asked.size()), facts.asked.data());
        }
    }
    if (choice.renderer == WindowRenderer::Gpu) {
        Uint32 rflags = SDL_RENDERER_ACCELERATED;
        if (o.vsync) {
            rflags |= SDL_RENDERER_PRESENTVSYNC;
        }
        m.renderer = SDL_CreateRenderer(m.window, -1, rflags);
        std::string_view made = nameOf(m.renderer);
        if (choice.checkGl && made.starts_with("opengl")) {
            std::string gl = glRendererText();
            if (isSoftwareGl(gl)) {
                Log::info("the GL is %s, which draws on the CPU: the software renderer draws",
                          gl.c_str());
                SDL_DestroyRenderer(m.renderer);
                m.renderer = nullptr;
            }
        }
    }
    if (m.renderer == nullptr) {
        // By its index: SDL would take SDL_RENDER_DRIVER's driver before the flags.
        m.renderer = SDL_CreateRenderer(m.window, softwareDriver(), SDL_RENDERER_SOFTWARE);
    }
    if (m.renderer == nullptr) {
        return fail(std::string("cannot draw in the window (") + SDL_GetError() + ")");
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(m.renderer, &info);
    b->rendererName_ = info.name != nullptr ? info.name : "";
    m.rowPieces = b->rendererName_ == "software";
    // 0 when the renderer names no limit (the software one); 8,192 keeps to what WebGL allows.
    m.textureLimit = info.max_texture_width > 0 ? std::min(info.max_texture_width, 8192) : 8192;
    m.maxTextureWidth = m.textureLimit;
    // Opaque art in the window's own 32-bit layout: the software renderer copies it a row at a time
    // instead of converting each pixel (five times cheaper for the far sea).
    const Uint32 windowFormat = SDL_GetWindowPixelFormat(m.window);
    if (windowFormat == SDL_PIXELFORMAT_RGB888 || windowFormat == SDL_PIXELFORMAT_ARGB8888) {
        for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
            if (info.texture_formats[i] == windowFormat) {
                m.opaqueFormat = windowFormat;
            }
        }
    }
    // The software renderer may report vsync without waiting for any screen: it gets the cap.
    b->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && b->rendererName_ != "software";
    SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_BLEND);
    if (o.fullscreen) {
        b->setFullscreen(true);
    }
    if (TTF_Init() != 0) {
        return fail(std::string("cannot start the text renderer (") + TTF_GetError() + ")");
    }
    m.fontProbe = TTF_OpenFont(DEEPDASH_FONT_FILE, 32);
    if (m.fontProbe == nullptr) {
        return fail(std::string("cannot open the font " DEEPDASH_FONT_FILE " (") + TTF_GetError() +
                    "); install fonts-dejavu-core");
    }

    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(m.renderer, &pw, &ph);
    b->fit_ = CanvasFit::of(pw, ph);
    auto t0 = std::chrono::steady_clock::now();
    if (!m.makeArt(std::max(1.0f, static_cast<float>(ph) / 720.0f), error)) {
        return nullptr;
    }
    b->artMs_ = millisecondsSince(t0);

    // The sound is made after the first frame is on screen (see present()), so the window shows
    // the game as early as it can.
    b->wantSound_ = !o.mute;
    b->lastPresent_ = b->now();
    return b;
}

SdlBackend::~SdlBackend() {
    Impl& m = *impl_;
    if (m.audio != 0) {
        SDL_CloseAudioDevice(m.audio);
    }
    m.release();
    for (SDL_GameController* pad : m.pads) {
        SDL_GameControllerClose(pad);
    }
    if (m.fontProbe != nullptr) {
        TTF_CloseFont(m.fontProbe);
    }
    if (TTF_WasInit() != 0) {
        TTF_Quit();
    }
    if (m.renderer != nullptr) {
        SDL_DestroyRenderer(m.renderer);
    }
    if (m.window != nullptr) {
        SDL_DestroyWindow(m.window);
    }
    SDL_Quit();
}

double SdlBackend::now() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

std::size_t SdlBackend::spriteCount() const {
    std::size_t n = 0;
    for (const auto& [name, all] : impl_->textures) {
        n += all.count;
    }
    return n;
}

std::vector<std::pair<int, int>> SdlBackend::paintedSizes(std::string_view sprite) const {
    std::vector<std::pair<int, int>> out;
    if (auto it = impl_->textures.find(sprite); it != impl_->textures.end()) {
        for (std::size_t i = 0; i < it->second.count; ++i) {
            out.emplace_back(it->second.sizes[i].width, it->second.sizes[i].height);
        }
    }
    return out;
}

int SdlBackend::maxTextureWidth() const {
    return impl_->maxTextureWidth;
}

void SdlBackend::limitTextureWidth(int pixels) {
    impl_->maxTextureWidth = std::clamp(pixels, 64, impl_->textureLimit);
    for (auto& [size, f] : impl_->fonts) {
        SDL_DestroyTexture(f.texture);
        TTF_CloseFont(f.ttf);
    }
    impl_->fonts.clear();
}

int SdlBackend::widestTexture() const {
    int widest = 0;
    for (const auto& [name, all] : impl_->textures) {
        for (std::size_t i = 0; i < all.count; ++i) {
            widest = std::max(widest, all.sizes[i].width);
        }
    }
    for (const auto& [size, f] : impl_->fonts) {
        int w = 0, h = 0;
        SDL_QueryTexture(f.texture, nullptr, nullptr, &w, &h);
        widest = std::max(widest, w);
    }
    return widest;
}

std::size_t SdlBackend::fontCount() const {
    return impl_->fonts.size();
}

int SdlBackend::glyphsDrawn() const {
    return Impl::kMaxGlyphsPerFrame - impl_->glyphsLeft;
}

std::size_t SdlBackend::particlesShown() const {
    return impl_->particles.liveParticles();
}

const DrawBudget& SdlBackend::drawnLastFrame() const {
    return impl_->budget;
}

std::size_t SdlBackend::textureBytes() const {
    std::size_t bytes = 0;
    for (const auto& [name, all] : impl_->textures) {
        for (std::size_t i = 0; i < all.count; ++i) {
            const SdlTexture& t = all.sizes[i];
            bytes += static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4;
            if (t.solid != nullptr) {
                bytes += static_cast<std::size_t>(t.width) *
                         static_cast<std::size_t>(t.rows.solid.bottom - t.rows.solid.top) * 4;
            }
        }
    }
    for (const auto& [size, f] : impl_->fonts) {
        int w = 0, h = 0;
        SDL_QueryTexture(f.texture, nullptr, nullptr, &w, &h);
        bytes += static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    }
    return bytes;
}

void SdlBackend::setFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        fullscreen_ = on;
    }
}

void SdlBackend::updateSize(World& world) {
    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &pw, &ph);
    fit_ = CanvasFit::of(pw, ph);
    world.screen.width = fit_.windowWidth;
    world.screen.height = fit_.windowHeight;
}

void SdlBackend::refreshFire1(World& world) {
    world.input.setPadFire1(padsHeld_ != 0);
}

bool SdlBackend::pollInput(World& world) {
    updateSize(world);
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e) != 0) {
        if (e.type == SDL_QUIT) {
            open = false;
        }
        handleEvent(world, &e);
    }
    return open;
}

void SdlBackend::handleEvent(World& world, const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    Impl& m = *impl_;
    // Window points to drawing pixels (they differ on high-DPI screens).
    auto toCanvas = [&](float x, float y) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(m.window, &ww, &wh);
        float kx = ww > 0 ? static_cast<float>(fit_.windowWidth) / static_cast<float>(ww) : 1.0f;
        float ky = wh > 0 ? static_cast<float>(fit_.windowHeight) / static_cast<float>(wh) : 1.0f;
        return fit_.toCanvas(x * kx, y * ky);
    };
    switch (e.type) {
        case SDL_KEYDOWN: {
            SDL_Scancode code = e.key.keysym.scancode;
            if (e.key.repeat == 0 &&
                (code == SDL_SCANCODE_F11 ||
                 ((code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) &&
                  (e.key.keysym.mod & KMOD_ALT) != 0))) {
                setFullscreen(!fullscreen_);
                break;
            }
            const std::uint32_t confirm = confirmKeyBit(code);
            if (confirm != 0 && e.key.repeat == 0 && onConfirmKey && onConfirmKey()) {
                keysTaken_ |= confirm;
            }
            if ((keysTaken_ & confirm) != 0) {
                break;  // the button's, until released
            }
            // Keys reach the game by SDL's name for them; the world's bindings make them "Fire1"
            // or the back key.
            if (e.key.repeat == 0 && code != SDL_SCANCODE_AC_BACK) {
                world.input.keyDown(SDL_GetScancodeName(code));
            }
            break;
        }
        case SDL_KEYUP: {
            SDL_Scancode code = e.key.keysym.scancode;
            const std::uint32_t confirm = confirmKeyBit(code);
            if ((keysTaken_ & confirm) != 0) {
                keysTaken_ &= ~confirm;  // a button's tap, never "Fire1" or back
                break;
            }
            if (code == SDL_SCANCODE_AC_BACK) {
                world.input.releaseBack();  // the phone's back button is always back
            } else {
                world.input.keyUp(SDL_GetScancodeName(code));
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                world.input.pushPointer(
                    {toCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y)),
                     e.type == SDL_MOUSEBUTTONDOWN, 0});
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP: {
            // Each finger down gets a pointer id of its own (1..31) until it is lifted.
            int slot = -1;
            for (std::size_t i = 0; i < m.fingers.size(); ++i) {
                if (m.fingerUsed[i] && m.fingers[i] == e.tfinger.fingerId) {
                    slot = static_cast<int>(i);
                }
            }
            if (e.type == SDL_FINGERDOWN && slot < 0) {
                for (std::size_t i = 0; i < m.fingers.size() && slot < 0; ++i) {
                    if (!m.fingerUsed[i]) {
                        slot = static_cast<int>(i);
                        m.fingerUsed[i] = true;
                        m.fingers[i] = e.tfinger.fingerId;
                    }
                }
            }
            if (slot < 0) {
                break;
            }
            Vec2 at = fit_.toCanvas(e.tfinger.x * static_cast<float>(fit_.windowWidth),
                                    e.tfinger.y * static_cast<float>(fit_.windowHeight));
            world.input.pushPointer({at, e.type == SDL_FINGERDOWN, slot + 1});
            if (e.type == SDL_FINGERUP) {
                m.fingerUsed[static_cast<std::size_t>(slot)] = false;
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_IsGameController(e.cdevice.which) == SDL_TRUE) {
                if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                    m.pads.push_back(pad);
                }
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.cdevice.which);
            auto it = std::find(m.pads.begin(), m.pads.end(), pad);
            if (it != m.pads.end()) {
                SDL_GameControllerClose(pad);
                m.pads.erase(it);
            }
            padsHeld_ &= ~(1u << (static_cast<unsigned>(e.cdevice.which) & 31u));
            refreshFire1(world);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            std::uint32_t bit = 1u << (static_cast<unsigned>(e.cbutton.which) & 31u);
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) {
                padsHeld_ = down ? (padsHeld_ | bit) : (padsHeld_ & ~bit);
                refreshFire1(world);
            } else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B && !down) {
                world.input.releaseBack();
            } else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START && down && onPauseButton) {
                onPauseButton();
            }
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Keys held while the focus went away never see their release.
                world.input.releaseKeys();
                keysTaken_ = 0;
                if (onFocusLost) {
                    onFocusLost();
                }
            } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                updateSize(world);
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_TERMINATING:
            // The system may end the game from here without another word.
            if (onTerminate) {
                onTerminate();
            }
            if (onFocusLost) {
                onFocusLost();
            }
            break;
        default:
            break;
    }
}

void SdlBackend::draw(World& world) {
    impl_->drawFrame(world, fit_, camera);
}

void SdlBackend::finishDrawing() {
    SDL_RenderFlush(impl_->renderer);
}

void SdlBackend::makeSound() {
    Impl& m = *impl_;
    wantSound_ = false;
    auto t0 = std::chrono::steady_clock::now();
    SDL_AudioSpec want{};
    want.freq = m.catalogue->sampleRate();
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.userdata = &m.mixer;
    want.callback = [](void* mixer, Uint8* stream, int bytes) {
        static_cast<ClipMixer*>(mixer)->mix(reinterpret_cast<std::int16_t*>(stream),
                                            static_cast<std::size_t>(bytes) / 4);
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
        (m.audio = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0)) != 0) {
        audioOpen_ = true;
        for (std::size_t i = 0; i < m.catalogue->clipCount(); ++i) {
            ClipInfo info = m.catalogue->clip(i);
            Impl::Clip& clip = m.clips[info.name];
            clip.samples = m.catalogue->synthesize(i);
            clip.music = info.music;
        }
        SDL_PauseAudioDevice(m.audio, 0);
    } else {
        Log::warning("no sound device (%s); the game plays silent", SDL_GetError());
    }
    soundMs_ = millisecondsSince(t0);
    // What the first frames asked to play and still sounds (a looping track) starts now.
    for (const PendingClip& p : pending_) {
        if (p.voice != 0 && p.loop) {
            int voice = playClip(p.clip, true, p.volume);
            for (int& v : channelVoice_) {
                if (v == voice) {
                    v = p.voice;  // the id the game holds
                }
            }
        }
    }
    pending_ = {};
}

void SdlBackend::present() {
    if (offscreen_) {
        return;
    }
    SDL_RenderPresent(impl_->renderer);
    const bool shownBefore = shownOnce_;
    if (!shownOnce_) {
        shownOnce_ = true;
        firstShownMs_ = millisecondsSinceProcessStart();
    }
    // A page shows the frame only once the frame function has returned: there the sound is made
    // in the second frame, so the first is on screen without waiting for it (the browser keeps
    // the sound off until the first tap anyway).
#ifdef __EMSCRIPTEN__
    constexpr bool kShownOnReturn = true;
#else
    constexpr bool kShownOnReturn = false;
#endif
    if (wantSound_ && (shownBefore || !kShownOnReturn)) {
        makeSound();
    }
#ifndef __EMSCRIPTEN__  // the browser paces the frames itself
    if (!vsync_) {
        double next = lastPresent_ + 1.0 / kFrameCap;
        double wait = next - now();
        if (wait > 0.0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
    }
#endif
    lastPresent_ = now();
}

ScreenImage SdlBackend::capture(World& world) {
    (void)world;
    ScreenImage img;
    img.width = fit_.windowWidth;
    img.height = fit_.windowHeight;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(img.width) * img.height * 3);
    if (SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGB24, rows.data(),
                             img.width * 3) != 0) {
        Log::error("cannot read the screen's pixels: %s", SDL_GetError());
        img.rgb.assign(rows.size(), 0);
        return img;
    }
    // The screen image's rows start at the lower left.
    img.rgb.resize(rows.size());
    std::size_t stride = static_cast<std::size_t>(img.width) * 3;
    for (int y = 0; y < img.height; ++y) {
        std::copy_n(rows.data() + stride * static_cast<std::size_t>(img.height - 1 - y), stride,
                    img.rgb.data() + stride * static_cast<std::size_t>(y));
    }
    return img;
}

int SdlBackend::playClip(std::string_view name, bool loop, float volume) {
    int voice = ++nextVoice_;
    if (nextVoice_ == std::numeric_limits<int>::max()) {
        nextVoice_ = 0;
    }
    if (wantSound_) {
        for (PendingClip& p : pending_) {
            if (p.voice == 0) {
                p = {std::string(name), loop, volume, voice};
                break;
            }
        }
        return voice;
    }
    if (!audioOpen_) {
        return voice;
    }
    auto it = impl_->clips.find(name);
    if (it == impl_->clips.end() || it->second.samples.empty()) {
        Log::warning("no sound named '%.*s' in the game's sound", static_cast<int>(name.size()),
                     name.data());
        return voice;
    }
    const Impl::Clip& clip = it->second;
    // Looping clips (the music) get channel 0, so an effect never cuts them off.
    bool music = clip.music || loop;
    const float own = std::clamp(volume, 0.0f, 1.0f) * (music ? 0.6f : 1.0f);
    const float player = music ? musicVolume_ : effectsVolume_;
    SDL_LockAudioDevice(impl_->audio);
    int channel = impl_->mixer.play(clip.samples, loop, own * player, music);
    SDL_UnlockAudioDevice(impl_->audio);
    if (channel >= 0 && channel < static_cast<int>(channelVoice_.size())) {
        const auto ch = static_cast<std::size_t>(channel);
        channelVoice_[ch] = voice;
        channelVolume_[ch] = own;
        channelMusic_[ch] = music;
    }
    return voice;
}

void SdlBackend::setVolumes(float music, float effects) {
    musicVolume_ = std::clamp(music, 0.0f, 1.0f);
    effectsVolume_ = std::clamp(effects, 0.0f, 1.0f);
    if (!audioOpen_) {
        return;
    }
    SDL_LockAudioDevice(impl_->audio);
    for (std::size_t ch = 0; ch < channelVoice_.size(); ++ch) {
        if (channelVoice_[ch] != 0) {
            const float player = channelMusic_[ch] ? musicVolume_ : effectsVolume_;
            impl_->mixer.setVolume(static_cast<int>(ch), channelVolume_[ch] * player);
        }
    }
    SDL_UnlockAudioDevice(impl_->audio);
}

void SdlBackend::stopVoice(int voice) {
    for (PendingClip& p : pending_) {
        if (p.voice == voice) {
            p.voice = 0;
        }
    }
    if (!audioOpen_ || voice == 0) {
        return;
    }
    for (std::size_t ch = 0; ch < channelVoice_.size(); ++ch) {
        if (channelVoice_[ch] == voice) {
            channelVoice_[ch] = 0;
            SDL_LockAudioDevice(impl_->audio);
            impl_->mixer.halt(static_cast<int>(ch));
            SDL_UnlockAudioDevice(impl_->audio);
        }
    }
}

}  // namespace dd
