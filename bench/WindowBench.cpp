// The desktop window's costs: CPU time per drawn frame of a real run of "GamePlay" at 1280x720
// and 1920x1080 and of the main menu with the software renderer (SDL's dummy video driver: the same
// pixels as a window with no GPU), the heap allocations of a drawn frame, the sprites' and glyphs'
// pixels held, the time from start to the first drawn frame, and the time to make all art and
// sound. The window's peak memory as a whole is measured by scripts/window-memory.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "AllocationCounter.h"
#include "RunLoop.h"
#include "ads/HouseAdDeck.h"
#include "app/App.h"
#include "app/Autoplay.h"
#include "app/Registration.h"
#include "art/Art.h"
#include "art/Sounds.h"
#include "core/LevelGenerator.h"
#include "core/LevelManager.h"
#include "platform/ads/HouseAds.h"
#include "platform/files/SceneLoader.h"
#include "platform/files/SceneRegistry.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/scene/World.h"
#include "platform/sdl/SdlBackend.h"
#include "player/PlayerManager.h"

namespace dd {
namespace {

const std::filesystem::path kRunScene =
    std::filesystem::path(DEEPDASH_SOURCE_DIR) / "tests/fixtures/RunLayers.json";

void useDummyDrivers() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

// A backend drawing offscreen at a window size, as a window with no GPU draws.
std::unique_ptr<SdlBackend> offscreenBackend(int width, int height, std::string* why) {
    SdlOptions o;
    o.catalogue = &art::catalogue();
    o.offscreen = true;
    o.mute = true;
    o.width = width;
    o.height = height;
    return SdlBackend::create(o, why);
}

// Drawing alone (the frame's step 6) or the whole frame with its drawing, at a window size of
// the benchmark's arguments: of "GamePlay" a minute and a half into a run the pilot started from
// the menu (played headless up to there; the pilot's own turns are not timed), or of the menu.
void drawnFrames(benchmark::State& state, bool drawOnly, bool menu) {
    useDummyDrivers();
    registerGameTypes();
    resetClassWideState();
    bench::BenchSave save("window");
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    std::string why;
    auto backend = offscreenBackend(width, height, &why);
    if (!backend) {
        state.SkipWithError(why.c_str());
        return;
    }
    {
        World world;
        HeadlessBackend headless;
        world.setBackend(&headless);
        world.screen.width = backend->canvas().windowWidth;
        world.screen.height = backend->canvas().windowHeight;
        world.random.setSeed(1);
        HouseAds ads(world.time, houseAdDeck());
        HouseAds::install(&ads);
        SceneRegistry::installLoader(world, std::filesystem::path(DEEPDASH_SOURCE_DIR) / "scenes");
        world.loadScene("Menu");
        world.frame(1.0f / 60.0f);
        Autoplay pilot(1000000);
        LevelManager* level = nullptr;
        if (menu) {
            for (int i = 0; i < 2 * 60; ++i) {
                world.frame(1.0f / 60.0f);
            }
        } else {
            // The pilot presses play on the menu and plays.
            for (int i = 0; i < 92 * 60; ++i) {
                pilot.beforeFrame(world);
                if ((level = world.findObjectOfType<LevelManager>()) != nullptr) {
                    level->playerManager->newheart = 3;  // the run goes on whatever it hits
                }
                world.frame(1.0f / 60.0f);
            }
            if (level == nullptr || level->levelGenerator->Paused()) {
                state.SkipWithError("the pilot did not keep a run of GamePlay going");
                HouseAds::install(nullptr);
                return;
            }
        }
        world.setBackend(backend.get());
        // A few drawn frames first: the sprites are painted at the sizes they are drawn.
        for (int i = 0; i < 10; ++i) {
            if (level != nullptr) {
                pilot.beforeFrame(world);
            }
            world.frame(1.0f / 60.0f);
        }
        std::size_t frames = 0;
        std::size_t before = bench::heapAllocations();
        for (auto _ : state) {
            if (drawOnly) {
                backend->draw(world);
            } else {
                if (level != nullptr) {
                    state.PauseTiming();
                    pilot.beforeFrame(world);
                    level->playerManager->newheart = 3;
                    state.ResumeTiming();
                }
                world.frame(1.0f / 60.0f);
            }
            backend->finishDrawing();
            ++frames;
        }
        std::size_t allocs = bench::heapAllocations() - before;
        state.counters["allocs_per_frame"] =
            frames > 0 ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
        state.counters["width"] = backend->canvas().windowWidth;
        state.counters["height"] = backend->canvas().windowHeight;
        state.counters["texture_mb"] = static_cast<double>(backend->textureBytes()) / 1048576.0;
        state.counters["sprites"] = static_cast<double>(backend->spriteCount());
        state.counters["fonts"] = static_cast<double>(backend->fontCount());
        if (level != nullptr) {
            state.counters["multiplier"] = level->levelGenerator->SpeedMultiplier();
        }
        world.unloadScene();
        HouseAds::install(nullptr);
    }
}

void BM_DrawFrame(benchmark::State& state) {
    drawnFrames(state, true, false);
}
BENCHMARK(BM_DrawFrame)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Iterations(300)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

void BM_WindowFrame(benchmark::State& state) {
    drawnFrames(state, false, false);
}
BENCHMARK(BM_WindowFrame)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Iterations(300)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

void BM_DrawMenuFrame(benchmark::State& state) {
    drawnFrames(state, true, true);
}
BENCHMARK(BM_DrawMenuFrame)
    ->Args({1280, 720})
    ->Iterations(300)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

// From nothing to the first frame of the main menu drawn, as the game opens on it: SDL, the
// window, the scene "Menu" from the game's scenes and the art its first frame draws (the sound is
// made after that frame is shown: see BM_MakeAllArtAndSound).
void BM_StartToFirstFrame(benchmark::State& state) {
    useDummyDrivers();
    registerGameTypes();
    bench::BenchSave save("window");
    double artMs = 0.0;
    std::size_t sprites = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetClassWideState();  // a game as a launch starts it
        state.ResumeTiming();
        SdlOptions o;
        o.catalogue = &art::catalogue();
        o.offscreen = true;
        o.mute = false;
        std::string why;
        auto backend = SdlBackend::create(o, &why);
        if (!backend) {
            state.SkipWithError(why.c_str());
            return;
        }
        World world;
        world.setBackend(backend.get());
        HouseAds ads(world.time, houseAdDeck());
        HouseAds::install(&ads);
        AppOptions app;  // no scene asked for: the main menu
        std::ostringstream err;
        if (openFirstScene(world, app, std::filesystem::path(DEEPDASH_SOURCE_DIR) / "scenes",
                           err) != FirstScene::Open) {
            state.SkipWithError(err.str().c_str());
            return;
        }
        world.frame(1.0f / 60.0f);
        backend->finishDrawing();
        artMs = backend->artMilliseconds();
        sprites = backend->spriteCount();
        state.PauseTiming();
        world.unloadScene();
        world.setBackend(nullptr);
        HouseAds::install(nullptr);
        backend.reset();
        state.ResumeTiming();
    }
    state.counters["art_ms"] = artMs;  // the art made when the window opens
    state.counters["sprites"] = static_cast<double>(sprites);
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every sprite painted at 1280x720 and every clip synthesised, as a window makes them at start.
void BM_MakeAllArtAndSound(benchmark::State& state) {
    double artMs = 0.0, soundMs = 0.0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (const art::SpriteArt& s : art::sprites()) {
            benchmark::DoNotOptimize(art::paintSprite(s, 1.0f));
        }
        auto t1 = std::chrono::steady_clock::now();
        for (const art::SoundArt& s : art::sounds()) {
            benchmark::DoNotOptimize(art::synthesize(s));
        }
        auto t2 = std::chrono::steady_clock::now();
        artMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
        soundMs = std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    state.counters["art_ms"] = artMs;
    state.counters["sound_ms"] = soundMs;
    state.counters["sprites"] = static_cast<double>(art::sprites().size());
    state.counters["clips"] = static_cast<double>(art::sounds().size());
}
BENCHMARK(BM_MakeAllArtAndSound)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dd
