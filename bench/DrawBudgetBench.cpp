// What the game's own frames draw of the frame's drawing budget (DrawBudget.h): the most window
// areas and copies of any frame while the pilot plays each of the game's scenes for a minute
// of game time (runs, crashes, the crash screen, retries), drawn offscreen at a window size.
// Counters: peak_screens, peak_copies and the frames that left copies out (none for the game).
// DEEPDASH_BUDGET_SECONDS sets the seconds of each scene (60 by default; scripts/test uses 1).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "RunLoop.h"
#include "ads/HouseAdDeck.h"
#include "app/Autoplay.h"
#include "app/Registration.h"
#include "art/Art.h"
#include "platform/ads/HouseAds.h"
#include "platform/files/SceneRegistry.h"
#include "platform/scene/World.h"
#include "platform/sdl/SdlBackend.h"

namespace dd {
namespace {

const char* const kScenes[] = {"Menu",     "Shop",       "Records",    "SettingsPanel",
                               "GamePlay", "GamePlay02", "GamePlay03", "Single"};

void BM_DrawnShareOfTheBudget(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    registerGameTypes();
    bench::BenchSave save("budget");
    SdlOptions o;
    o.catalogue = &art::catalogue();
    o.offscreen = true;
    o.mute = true;
    o.width = static_cast<int>(state.range(0));
    o.height = static_cast<int>(state.range(1));
    std::string why;
    auto backend = SdlBackend::create(o, &why);
    if (!backend) {
        state.SkipWithError(why.c_str());
        return;
    }
    const char* env = std::getenv("DEEPDASH_BUDGET_SECONDS");
    const int seconds = env != nullptr ? std::clamp(std::atoi(env), 1, 3600) : 60;
    double peakScreens = 0.0;
    int peakCopies = 0;
    int cutFrames = 0;
    for (auto _ : state) {
        for (const char* scene : kScenes) {
            resetClassWideState();
            World world;
            world.setBackend(backend.get());
            world.screen.width = backend->canvas().windowWidth;
            world.screen.height = backend->canvas().windowHeight;
            world.random.setSeed(3);
            HouseAds ads(world.time, houseAdDeck());
            HouseAds::install(&ads);
            SceneRegistry::installLoader(world,
                                         std::filesystem::path(DEEPDASH_SOURCE_DIR) / "scenes");
            world.loadScene(scene);
            Autoplay pilot(1000000);
            double sceneScreens = 0.0;
            int sceneCopies = 0;
            for (int i = 0; i < seconds * 60; ++i) {
                pilot.beforeFrame(world);
                world.frame(1.0f / 60.0f);
                const DrawBudget& drawn = backend->drawnLastFrame();
                sceneScreens = std::max(sceneScreens, drawn.screens());
                sceneCopies = std::max(sceneCopies, drawn.copies());
                cutFrames += drawn.skipped() > 0 ? 1 : 0;
            }
            std::fprintf(stderr, "%dx%d %s: at most %.2f window areas and %d copies a frame\n",
                         o.width, o.height, scene, sceneScreens, sceneCopies);
            peakScreens = std::max(peakScreens, sceneScreens);
            peakCopies = std::max(peakCopies, sceneCopies);
            world.unloadScene();
            HouseAds::install(nullptr);
        }
    }
    state.counters["peak_screens"] = peakScreens;
    state.counters["peak_copies"] = peakCopies;
    state.counters["frames_cut"] = cutFrames;
    state.counters["budget_screens"] = DrawBudget::kMaxScreens;
    state.counters["budget_copies"] = DrawBudget::kMaxCopies;
}
BENCHMARK(BM_DrawnShareOfTheBudget)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Args({2560, 1080})
    ->Args({960, 720})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace dd
