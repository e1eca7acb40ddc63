// The missions' share of a run: frames of the run fixture with three distance missions in the
// slots (each gets a distance update every frame), the heap allocations per steady frame, and
// those of one completion during a run (announce, mark, save).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>

#include "AllocationCounter.h"
#include "FrameTimer.h"
#include "app/Registration.h"
#include "core/LevelManager.h"
#include "missions/MissionManager.h"
#include "platform/files/SceneLoader.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/scene/World.h"
#include "platform/store/PreferenceStore.h"
#include "save/SaveManager.h"

namespace dd {
namespace {

void BM_MissionRunFrame(benchmark::State& state) {
    registerGameTypes();
    resetClassWideState();
    auto dir = std::filesystem::temp_directory_path() /
               ("deepdash-bench-missions-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        PreferenceStore store(dir / "save.db");
        PreferenceStore::setShared(&store);
        // The three far distance missions in the slots; the torpedo and shop missions wait.
        store.setString("Missions", "11010000");
        store.setInt("Mission1", 4);
        store.setInt("Mission2", 5);
        store.setInt("Mission3", 6);
        World world;
        HeadlessBackend backend;
        world.setBackend(&backend);
        auto loaded = SceneLoader::load(
            world, std::filesystem::path(DEEPDASH_SOURCE_DIR) / "tests/fixtures/MissionRun.json");
        if (!loaded) {
            state.SkipWithError(loaded.error.c_str());
            PreferenceStore::setShared(nullptr);
            return;
        }
        world.frame(1.0f / 60.0f);
        LevelManager* level = world.findObjectOfType<LevelManager>();
        MissionManager* missions = world.findObjectOfType<MissionManager>();
        level->StartLevel();
        for (int i = 0; i < 60 * 60; ++i) {
            world.frame(1.0f / 60.0f);
        }
        bench::measureFrames(state, world);
        state.counters["distance_missions"] =
            static_cast<double>(missions->MissionIDs()[0] == 4 && missions->MissionIDs()[1] == 5 &&
                                        missions->MissionIDs()[2] == 6
                                    ? 3
                                    : 0);
        // A completion during the run: the torpedo mission is put in slot 0 (the record's array
        // is the manager's), then completed: announced, marked, saved, and its slot refilled
        // (the interface that keeps it in place during a run is not built yet).
        (*SaveManager::missionID)[0] = 2;
        std::size_t before = bench::allocations();
        missions->CollisionEvent("Torpedo");
        state.counters["allocs_per_completion"] =
            static_cast<double>(bench::allocations() - before);
        state.counters["completed"] = missions->CompletionString() == "11110000" ? 1 : 0;
        world.unloadScene();
        PreferenceStore::setShared(nullptr);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MissionRunFrame)->Iterations(3000)->Repetitions(3)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dd
