// The window run: picks the SDL backend, loads the first scene, runs frames on the real clock
// (clamped) until the window closes, and saves at the end. With --screenshot it runs fixed
// frames of game time instead and writes the last one as a PNG file.
#include "app/WindowRun.h"

#include <limits>

#include "app/Autoplay.h"

#include <cmath>
#include <iomanip>
#include <ostream>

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

namespace dd {

namespace {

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
    // --mute silences the scenes' sound switch for this launch, not the sound device: the
    // player may turn the sound on in the game and hear it.
    so.mute = screenshot;
    so.offscreen = screenshot;
    return so;
}

int runWindow(const AppOptions& o, const std::filesystem::path& scenes, std::ostream& out,
              std::ostream& err) {
    const bool screenshot = !o.screenshot.empty();
    const SdlOptions so = windowOptions(o);
    std::string why;
    std::unique_ptr<SdlBackend> backend = SdlBackend::create(so, &why);
    if (!backend) {
        err << "deepdash: cannot open the game window: " << why << ".\n"
            << "With no display, play with no window: run '" << o.program << " --headless' (see '"
            << o.program << " --help').\n";
        return 1;
    }

    PreferenceStore store(PreferenceStore::defaultFile(o.dataDir));
    PreferenceStore::setShared(&store);
    // The system may end the game without another word once it is sent away: the save is
    // written first.
    backend->onTerminate = [&store] { store.flush(); };
    int status = 0;
    {
        World world;
        world.setBackend(backend.get());
        world.random.setSeed(o.seed);
        HouseAds ads(world.time, houseAdDeck());
        ads.setEnabled(!o.noAds);
        HouseAds::install(&ads);
        // A press on an advert card on screen is the card's; the game sees what it leaves.
        world.input.setOverlay(&ads);
        struct Uninstall {
            World& world;
            ~Uninstall() {
                world.input.setOverlay(nullptr);
                HouseAds::install(nullptr);
            }
        } uninstallAds{world};
        if (FirstScene opened = openFirstScene(world, o, scenes, err); opened != FirstScene::Open) {
            if (opened == FirstScene::NotFound && o.scene.empty()) {
                err << "Start in a scene file with --scene FILE (scripts/play does this while the "
                       "game's scenes are missing).\n";
            }
            PreferenceStore::setShared(nullptr);
            return 1;
        }

        bool pausedByFocus = false;
        backend->onFocusLost = [&] { pausedByFocus = pauseForLostFocus(world) || pausedByFocus; };
        backend->onPauseButton = [&] { pausedByFocus = pauseForLostFocus(world) || pausedByFocus; };
        backend->onConfirmKey = [&] {
            // A card on screen takes the key as it takes a tap: it closes.
            if (ads.overlay().card != nullptr) {
                const AdRect c = HouseAds::kCloseRect;
                return ads.pressAt({c.x + c.w / 2.0f, c.y + c.h / 2.0f});
            }
            return tapFocusedButton(world);
        };

        constexpr float kFrame = 1.0f / 60.0f;
        if (screenshot) {
            // Game time in fixed frames, so a seed gives the same picture every time; a gameplay
            // scene starts its run at once, as in a headless run.
            world.frame(kFrame);
            startRun(world);
            double seconds = std::max(0.0, o.seconds);
            while (!world.quitRequested() && world.time.clock() + 1e-9 < seconds) {
                world.frame(kFrame);
                ads.update();
            }
            if (!writePng(o.screenshot, backend->capture(world), PngFormat::SmallRgba, &why)) {
                err << "deepdash: " << why << "\n";
                status = 1;
            } else {
                out << "deepdash: wrote " << o.screenshot << " (" << backend->canvas().windowWidth
                    << "x" << backend->canvas().windowHeight << ", " << std::fixed
                    << world.time.clock() << " s of game time)\n";
            }
        } else {
            // A bare run scene (no start control of its own) starts its run at the first dive,
            // and after a pause for lost focus the next dive carries on; scenes with the in-run
            // interface do both through their own buttons.
            bool wasHeld = false;
            const double started = backend->now();
            double last = started - kFrame;
            // With --autoplay the window is a demo: the pilot plays run after run.
            Autoplay demo(std::numeric_limits<int>::max(), pilotOptions(o));
            while (!world.quitRequested()) {
                double now = backend->now();
                if (o.autoplay) {
                    demo.beforeFrame(world);
                }
                world.frame(clampFrameTime(now - last));
                ads.update();
                // A card covers the game: a run behind it pauses as for a lost focus.
                if (ads.overlay().card != nullptr && runUnderWay(world)) {
                    pausedByFocus = pauseForLostFocus(world) || pausedByFocus;
                }
                last = now;
                backend->present();
                bool held = world.input.getButton("Fire1");
                if (held && !wasHeld) {
                    LevelManager* level = world.findObjectOfType<LevelManager>();
                    LevelGenerator* gen = level != nullptr ? level->levelGenerator : nullptr;
                    if (gen != nullptr && pausedByFocus && gen->Paused()) {
                        level->ResumeLevel();
                        pausedByFocus = false;
                    } else if (gen != nullptr && !gen->CanModifySpeed() && gen->Paused() &&
                               level->playerManager != nullptr && !hasStartControl(world)) {
                        level->StartLevel();
                    }
                }
                wasHeld = held;
                if (o.seconds >= 0.0 && world.time.clock() + 1e-9 >= o.seconds) {
                    break;
                }
            }
            double real = backend->now() - started;
            out << "deepdash: drew " << world.time.frameCount() << " frames in " << std::fixed
                << std::setprecision(1) << real << " s ("
                << (real > 0.0 ? static_cast<double>(world.time.frameCount()) / real : 0.0)
                << " a second)\n";
        }
        world.unloadScene();
    }
    PreferenceStore::setShared(nullptr);
    // Closing the window or the desktop ending the game lands here: the save reaches the file.
    store.flush();
    return status;
}

}  // namespace dd
