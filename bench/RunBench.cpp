// The cost of one frame of a run in full swing: every spawn layer generating from its pool,
// warning signs, items, effects and backgrounds, and the heap allocations per steady frame.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>

#include "FrameTimer.h"
#include "app/Registration.h"
#include "core/LevelGenerator.h"
#include "core/LevelManager.h"
#include "layers/MovingLayer.h"
#include "platform/files/SceneLoader.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/scene/World.h"
#include "platform/store/PreferenceStore.h"

namespace dd {
namespace {

void BM_RunFrame(benchmark::State& state) {
    registerGameTypes();
    auto dir =
        std::filesystem::temp_directory_path() / ("deepdash-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        PreferenceStore store(dir / "save.db");
        PreferenceStore::setShared(&store);
        World world;
        HeadlessBackend backend;
        world.setBackend(&backend);
        auto loaded = SceneLoader::load(
            world, std::filesystem::path(DEEPDASH_SOURCE_DIR) / "tests/fixtures/RunLayers.json");
        if (!loaded) {
            state.SkipWithError(loaded.error.c_str());
            PreferenceStore::setShared(nullptr);
            return;
        }
        world.frame(1.0f / 60.0f);
        LevelManager* level = world.findObjectOfType<LevelManager>();
        level->StartLevel();
        // A minute in: every layer is generating, the pools are in full use and the busiest
        // moments so far have sized every list.
        for (int i = 0; i < 60 * 60; ++i) {
            world.frame(1.0f / 60.0f);
        }
        std::size_t inPlay = 0;
        for (MovingLayer* layer : level->levelGenerator->movingLayers) {
            inPlay += layer->ActiveElements().size();
        }
        bench::measureFrames(state, world);
        state.counters["groups_in_play"] = static_cast<double>(inPlay);
        world.unloadScene();
        PreferenceStore::setShared(nullptr);
    }
    std::filesystem::remove_all(dir);
}
// A fixed count keeps the run in the range of real play (60 s to 110 s, multiplier 4 to 6.5).
BENCHMARK(BM_RunFrame)->Iterations(3000)->Repetitions(3)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dd
