// The window run: picks the SDL backend, loads the first scene, runs frames on the real clock
// (clamped) until the window closes, and saves at the end. With --screenshot it runs fixed
// frames of game time instead and writes the last one as a PNG file.
#include "app/WindowRun.h"
#include "app/WindowOpen.h"

#include <cmath>
#include <iomanip>
#include <limits>
#include <memory>
#include <ostream>

#include "app/Autoplay.h"

#include "ads/HouseAdDeck.h"
#include "art/Art.h"
#include "core/LevelGenerator.h"
#include "core/LevelManager.h"
#include "menus/SettingsPanel.h"
#include "platform/ads/HouseAds.h"
#include "platform/media/Animator.h"
#include "platform/media/Png.h"
#include "platform/media/Widgets.h"
#include "platform/scene/World.h"
#include "platform/sdl/FrameClock.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/store/PreferenceStore.h"
#include "ui/GUIManager.h"

#ifdef __EMSCRIPTEN__
#include "platform/web/WebPage.h"
#endif

namespace dd {

namespace {

bool settingsOpen(World& world) {
    SettingsPanel* settings = world.findObjectOfType<SettingsPanel>();
    return settings != nullptr && settings->isOpen();
}

bool runUnderWay(World& world) {
    LevelManager* level = world.findObjectOfType<LevelManager>();
    return level != nullptr && level->isLive() && level->levelGenerator != nullptr &&
           level->levelGenerator->CanModifySpeed() && !level->levelGenerator->Paused();
}

}  // namespace

namespace {

// The scene's own start control, a button bound to the interface's PlayTrigger, or null.
Button* startControl(World& world) {
    for (const auto& o : world.objects()) {
        if (auto* b = o->get<Button>(); b != nullptr && b->boundOperation() != nullptr &&
                                        std::string_view(b->boundOperation()) == "PlayTrigger") {
            return b;
        }
    }
    return nullptr;
}

bool hasStartControl(World& world) {
    return startControl(world) != nullptr;
}

}  // namespace

Button* focusedButton(World& world) {
    // The settings panel covers the screen it opens over: only its close button answers, and
    // none while it waits for a key to bind (that key is the player's answer).
    if (SettingsPanel* settings = world.findObjectOfType<SettingsPanel>();
        settings != nullptr && settings->isOpen()) {
        Object* close = settings->listening() ? nullptr : world.find("SettingsClose");
        Button* b = close != nullptr && close->activeInHierarchy() ? close->get<Button>() : nullptr;
        return b != nullptr && b->interactable ? b : nullptr;
    }
    // A dialog's answer first, then the offer or the menu on screen, then the dive.
    struct Choice {
        const char* button;
        const char* menu;  // shown, with its "Visible" flag set; null: the button's own object
    };
    static constexpr Choice kChoices[] = {
        {"ConfirmQuit", nullptr},  // the exit panel's question: Return answers it, Esc cancels
        {"Revive Button", "Revive Button"}, {"ResumeButton", "PauseMenu"},
        {"FinishRetry", "FinishMenu"},      {"PlayButton", nullptr},  // the main menu
    };
    auto usable = [](Button* b) {
        return b != nullptr && b->object().activeInHierarchy() && b->interactable &&
               b->takesTapAt(b->placement().centre);
    };
    for (const Choice& c : kChoices) {
        Object* o = world.find(c.button);
        if (o == nullptr || !o->activeInHierarchy()) {
            continue;
        }
        if (c.menu != nullptr) {
            const Object* menu = world.find(c.menu);
            const Animator* a = menu != nullptr ? menu->get<Animator>() : nullptr;
            if (menu == nullptr || !menu->activeInHierarchy() ||
                (a != nullptr && !a->getBool("Visible"))) {
                continue;
            }
        }
        if (Button* b = o->get<Button>(); usable(b)) {
            return b;
        }
    }
    // "TAP TO DIVE": shown exactly while the game waits for a run.
    if (Button* start = startControl(world); usable(start)) {
        return start;
    }
    return nullptr;
}

bool tapFocusedButton(World& world) {
    Button* b = focusedButton(world);
    if (b == nullptr) {
        return false;
    }
    // A tap where the button is drawn, dispatched with the next frame like a player's.
    const Vec2 p = b->placement().centre;
    world.input.pushPointer({{p.x, p.y}, true, 0});
    world.input.pushPointer({{p.x, p.y}, false, 0});
    return true;
}

bool pauseRunningLevel(World& world) {
    if (!runUnderWay(world)) {
        return false;
    }
    world.findObjectOfType<LevelManager>()->PauseLevel();
    return true;
}

bool pauseForLostFocus(World& world) {
    // A scene with the in-run interface pauses the way its pause button does (the pause menu
    // shows); a bare run scene has only the run to pause.
    if (GUIManager* gui = world.findObjectOfType<GUIManager>();
        gui != nullptr && hasStartControl(world)) {
        gui->onFocusLost();
        return false;
    }
    return pauseRunningLevel(world);
}

void startRun(World& world) {
    if (Button* start = startControl(world)) {
        start->press();
        return;
    }
    if (LevelManager* level = world.findObjectOfType<LevelManager>()) {
        level->StartLevel();
    }
}

SdlOptions windowOptions(const AppOptions& o) {
    const bool screenshot = !o.screenshot.empty();
    SdlOptions so;
    so.catalogue = &art::catalogue();
    so.fullscreen = o.fullscreen;
    so.width = o.width;
    so.height = o.height;
    // --mute silences the scenes' sound switch for this launch, not the sound device: the
    // player may turn the sound on in the game and hear it.
    so.mute = screenshot;
    so.offscreen = screenshot;
    return so;
}

namespace {

// The window game from its first scene to its last frame: the desktop loop and the browser's
// animation-frame callback both call frame(), so there is one loop body for both.
class WindowGame {
  public:
    WindowGame(const AppOptions& o, std::unique_ptr<Backend> backend)
        : o_(o),
          backend_(std::move(backend)),
          store_(PreferenceStore::defaultFile(o.dataDir)),
          ads_(world_.time, houseAdDeck()),
          demo_(std::numeric_limits<int>::max(), pilotOptions(o)) {
        PreferenceStore::setShared(&store_);
        world_.setBackend(backend_.get());
        world_.random.setSeed(o.seed);
        ads_.setEnabled(!o.noAds);
        HouseAds::install(&ads_);
        // A press on an advert card on screen is the card's; the game sees what it leaves.
        world_.input.setOverlay(&ads_);
        // The system may end the game without another word once it is sent away: the save is
        // written first.
        backend_->onTerminate = [this] { store_.flush(); };
        backend_->onFocusLost = [this] { pauseForFocus(); };
        backend_->onPauseButton = [this] { pauseForFocus(); };
        backend_->onConfirmKey = [this] {
            // A card on screen takes the key as it takes a tap: it closes.
            if (ads_.overlay().card != nullptr) {
                const AdRect c = HouseAds::kCloseRect;
                return ads_.pressAt({c.x + c.w / 2.0f, c.y + c.h / 2.0f});
            }
            return tapFocusedButton(world_);
        };
    }
    ~WindowGame() {
        world_.input.setOverlay(nullptr);
        HouseAds::install(nullptr);
        PreferenceStore::setShared(nullptr);
    }
    WindowGame(const WindowGame&) = delete;
    WindowGame& operator=(const WindowGame&) = delete;

    bool open(const std::filesystem::path& scenes, std::ostream& err) {
        if (FirstScene opened = openFirstScene(world_, o_, scenes, err);
            opened != FirstScene::Open) {
            if (opened == FirstScene::NotFound && o_.scene.empty()) {
                err << "Start in a scene file with --scene FILE (scripts/play does this while the "
                       "game's scenes are missing).\n";
            }
            return false;
        }
        started_ = backend_->now();
        last_ = started_ - kFrame;
        return true;
    }

    // Game time in fixed frames, so a seed gives the same picture every time; a gameplay scene
    // starts its run at once, as in a headless run.
    // With --autoplay the pilot plays those frames (from the menu, as in the demo).
    int screenshot(std::ostream& out, std::ostream& err) {
        world_.frame(kFrame);
        startRun(world_);
        double seconds = std::max(0.0, o_.seconds);
        while (!world_.quitRequested() && world_.time.clock() + 1e-9 < seconds) {
            if (o_.autoplay) {
                demo_.beforeFrame(world_);
            }
            world_.frame(kFrame);
            ads_.update();
        }
        adverts(out);
        int status = 0;
        std::string why;
        if (!writePng(o_.screenshot, backend_->capture(world_), PngFormat::SmallRgba, &why)) {
            err << "deepdash: " << why << "\n";
            status = 1;
        } else {
            out << "deepdash: wrote " << o_.screenshot << " (" << world_.screen.width << "x"
                << world_.screen.height << ", " << std::fixed << world_.time.clock()
                << " s of game time)\n";
        }
        close();
        return status;
    }

    // One frame on the real clock (clamped). False once the game is over: the window closed,
    // the game quit, or --seconds of game time have run.
    bool frame() {
        if (world_.quitRequested()) {
            return false;
        }
        double now = backend_->now();
        if (o_.autoplay) {
            demo_.beforeFrame(world_);  // with --autoplay the window is a demo
        }
        // The settings panel covers the banner's place at the top: the strip waits beneath it.
        ads_.setBannerCovered(settingsOpen_);
        world_.frame(clampFrameTime(now - last_));
        settingsOpen_ = settingsOpen(world_);
        ads_.update();
        // A card covers the game: a run behind it pauses as for a lost focus.
        if (ads_.overlay().card != nullptr && runUnderWay(world_)) {
            pauseForFocus();
        }
        last_ = now;
        backend_->present();
        // A bare run scene (no start control of its own) starts its run at the first dive, and
        // after a pause for lost focus the next dive carries on; scenes with the in-run
        // interface do both through their own buttons.
        bool held = world_.input.getButton("Fire1");
        if (held && !wasHeld_) {
            LevelManager* level = world_.findObjectOfType<LevelManager>();
            LevelGenerator* gen = level != nullptr ? level->levelGenerator : nullptr;
            if (gen != nullptr && pausedByFocus_ && gen->Paused()) {
                level->ResumeLevel();
                pausedByFocus_ = false;
            } else if (gen != nullptr && !gen->CanModifySpeed() && gen->Paused() &&
                       level->playerManager != nullptr && !hasStartControl(world_)) {
                level->StartLevel();
            }
        }
        wasHeld_ = held;
        return !world_.quitRequested() &&
               !(o_.seconds >= 0.0 && world_.time.clock() + 1e-9 >= o_.seconds);
    }

    // After the last frame: what was drawn, and the save reaches the file.
    int finish(std::ostream& out) {
        double real = backend_->now() - started_;
        out << "deepdash: drew " << world_.time.frameCount() << " frames in " << std::fixed
            << std::setprecision(1) << real << " s ("
            << (real > 0.0 ? static_cast<double>(world_.time.frameCount()) / real : 0.0)
            << " a second); the first was on screen " << std::setprecision(0)
            << backend_->firstShownMilliseconds() << " ms after the start\n";
        adverts(out);
        close();
        return 0;
    }

    // What the adverts came to, as the headless run says it.
    void adverts(std::ostream& out) {
        out << "deepdash: adverts " << (o_.noAds ? "off" : "on") << ", " << ads_.cardsShown()
            << (ads_.cardsShown() == 1 ? " card" : " cards") << " shown, banner "
            << (ads_.bannersShown() > 0 ? "shown" : "not shown") << ", " << ads_.requestsDropped()
            << (ads_.requestsDropped() == 1 ? " request" : " requests") << " dropped\n";
    }

    // The focus lost, a pad's Start, or the page hidden: a run pauses.
    void pauseForFocus() { pausedByFocus_ = pauseForLostFocus(world_) || pausedByFocus_; }
    bool runIsUnderWay() { return runUnderWay(world_); }
    // Whether the settings panel was open at the end of the last frame.
    bool settingsAreOpen() const { return settingsOpen_; }
    // Where a tap on the named button lands, in drawing pixels, while it is shown and takes taps.
    bool locateButton(const char* name, float& x, float& y) const {
        const Object* o = world_.find(name);
        const Widget* w = o != nullptr && o->activeInHierarchy() ? o->get<Widget>() : nullptr;
        if (w == nullptr || !w->takesTapAt(w->placement().centre)) {
            return false;
        }
        Vec2 p = CanvasFit::of(world_.screen.width, world_.screen.height)
                     .toWindow(w->placement().centre);
        x = p.x;
        y = p.y;
        return true;
    }
    PreferenceStore& store() { return store_; }

  private:
    static constexpr float kFrame = 1.0f / 60.0f;

    void close() {
        world_.unloadScene();
        world_.input.setOverlay(nullptr);
        HouseAds::install(nullptr);
        PreferenceStore::setShared(nullptr);
        // Closing the window or the desktop ending the game lands here: the save reaches the
        // file.
        store_.flush();
    }

    AppOptions o_;
    std::unique_ptr<Backend> backend_;
    PreferenceStore store_;
    World world_;
    HouseAds ads_;
    Autoplay demo_;
    bool pausedByFocus_ = false;
    bool wasHeld_ = false;
    bool settingsOpen_ = false;  // as the last frame left it
    double started_ = 0.0;
    double last_ = 0.0;
};

}  // namespace

int runWindow(const AppOptions& o, const std::filesystem::path& scenes, std::ostream& out,
              std::ostream& err) {
    const bool screenshot = !o.screenshot.empty();
    const SdlOptions so = windowOptions(o);
    std::string why;
    std::unique_ptr<Backend> backend = openWindow(so, &why);
    if (!backend) {
        err << "deepdash: cannot open the game window: " << why << ".\n"
            << "With no display, play with no window: run '" << o.program << " --headless' (see '"
            << o.program << " --help').\n";
        return 1;
    }
    auto game = std::make_unique<WindowGame>(o, std::move(backend));
    if (!game->open(scenes, err)) {
        return 1;
    }
    if (screenshot) {
        return game->screenshot(out, err);
    }
#ifdef __EMSCRIPTEN__
    // The browser calls the frames after main has returned; the loop owns the game from here.
    web::watchSave(game->store().file().parent_path());
    std::shared_ptr<WindowGame> shared(std::move(game));
    web::setOnHidden([g = shared.get()] {
        g->pauseForFocus();
        g->store().flush();
    });
    web::setWidgetLocator([g = shared.get()](const char* name, float& x, float& y) {
        return g->locateButton(name, x, y);
    });
    web::runFrames(
        [g = shared] {
            bool more = g->frame();
            web::setRunUnderWay(more && g->runIsUnderWay());
            web::setPanelOpen(more && g->settingsAreOpen());
            return more;
        },
        [g = shared, &out]() mutable {
            web::setOnHidden(nullptr);
            web::setWidgetLocator(nullptr);
            g->finish(out);
            g.reset();
        });
    return 0;
#else
    while (game->frame()) {
    }
    return game->finish(out);
#endif
}

}  // namespace dd
