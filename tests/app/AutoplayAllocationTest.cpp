// Heap allocations in the frames of a running run of the real "GamePlay" scene, with its whole
// interface, flown by the autoplay pilot: there must be none. Every block taken from the C heap
// counts (bench/AllocationCounter replaces malloc and its kin in this program), so the game's
// own, the standard library's and SQLite's, made by a save in the middle of a run, alike.
//
// Built as a program of its own (the counter replaces the allocation functions of the whole
// program), and not in the sanitizer build, whose runtime owns those functions.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "ads/HouseAdDeck.h"
#include "app/Autoplay.h"
#include "app/Registration.h"
#include "core/LevelGenerator.h"
#include "core/LevelManager.h"
#include "platform/ads/HouseAds.h"
#include "platform/files/SceneRegistry.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/scene/World.h"
#include "platform/store/PreferenceStore.h"
#include "player/PlayerManager.h"
#include "save/SaveManager.h"

namespace dd {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The game as the app makes it: the real scenes, a save of its own and the house adverts.
class GameAllocations : public ::testing::Test {
  protected:
    GameAllocations()
        : dir_(std::filesystem::temp_directory_path() /
               ("deepdash-alloc-" + std::to_string(::getpid()))) {
        registerGameTypes();
        resetClassWideState();  // a game as a launch starts it, whatever ran before
        std::filesystem::remove_all(dir_);
        store_ = std::make_unique<PreferenceStore>(dir_ / "save.db");
        PreferenceStore::setShared(store_.get());
        world_ = std::make_unique<World>();
        world_->setBackend(&backend_);
        world_->random.setSeed(1);
        ads_ = std::make_unique<HouseAds>(world_->time, houseAdDeck());
        HouseAds::install(ads_.get());
        SceneRegistry::installLoader(*world_,
                                     std::filesystem::path(DEEPDASH_SOURCE_DIR) / "scenes");
    }
    ~GameAllocations() override {
        world_->unloadScene();
        world_.reset();
        HouseAds::install(nullptr);
        ads_.reset();
        PreferenceStore::setShared(nullptr);
        store_.reset();
        std::filesystem::remove_all(dir_);
    }

    World& world() { return *world_; }
    PreferenceStore& store() { return *store_; }
    void open(const char* scene) {
        world_->loadScene(scene);
        world_->frame(kFrame);
    }

  private:
    std::filesystem::path dir_;
    std::unique_ptr<PreferenceStore> store_;
    HeadlessBackend backend_;
    std::unique_ptr<World> world_;
    std::unique_ptr<HouseAds> ads_;
};

// A frame of a run under way: the generator going and the vehicle not a wreck.
bool running(World& world) {
    auto* level = world.findObjectOfType<LevelManager>();
    return level != nullptr && level->levelGenerator != nullptr &&
           !level->levelGenerator->Paused() && level->playerManager != nullptr &&
           !level->playerManager->dead;
}

// A minute and a half into a run, then fifty seconds more, with the hearts kept full so that the
// run goes on whatever the pilot hits: coins, items picked up and saved at once, power-ups used,
// missions completed, effects, sounds, torpedoes.
TEST_F(GameAllocations, MidRunFramesOfGamePlayAllocateNothing) {
    open("Menu");
    Autoplay pilot(1000000);
    for (int frame = 0; frame < 90 * 60; ++frame) {
        pilot.beforeFrame(world());
        if (auto* level = world().findObjectOfType<LevelManager>()) {
            level->playerManager->newheart = 3;
        }
        world().frame(kFrame);
    }
    auto* level = world().findObjectOfType<LevelManager>();
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(running(world()));
    const std::size_t before = bench::heapAllocations();
    {
        bench::AllocationTrace trace;  // DEEPDASH_TRACE_ALLOCS=1 prints each one's stack
        for (int frame = 0; frame < 50 * 60; ++frame) {
            pilot.beforeFrame(world());
            level->playerManager->newheart = 3;
            world().frame(kFrame);
        }
    }
    EXPECT_EQ(bench::heapAllocations() - before, 0u);
    EXPECT_GT(level->CollectedCoins(), 0);
}

// Whole runs from the menu: run, crash, the revive offer (taken while revives last), finish,
// retry. Frames of a running run allocate nothing; the others are counted and shown.
TEST_F(GameAllocations, RunningFramesOfWholeRunsAllocateNothing) {
    store().setInt("Runs Played", 10);  // runs at the scene's pace, long enough to revive in
    open("Menu");
    // Two revives in stock, stored over the starting values the menu writes at a first launch
    // (a "Revive" stored before it is replaced by them).
    SaveManager::revive = 2;
    SaveManager::SaveData();
    PilotOptions options;
    options.reactionDelay = 0.25f;  // runs that end by themselves, soon
    options.giveUpAfter = 120.0f;
    Autoplay pilot(4, options);
    std::size_t runningFrames = 0;
    std::size_t runningAllocs = 0;
    std::size_t otherFrames = 0;
    std::size_t otherAllocs = 0;
    std::uint64_t loads = world().sceneLoads();
    bool wasRunning = false;
    for (int frame = 0; frame < 60 * 60 * 20 && !pilot.finished(); ++frame) {
        pilot.beforeFrame(world());
        const bool run = running(world());
        const std::size_t then = bench::heapAllocations();
        // A frame that starts a run (the start control's tap) or loads a scene sets things up;
        // the others are traced with DEEPDASH_TRACE_ALLOCS=1.
        bench::traceAllocations(run && wasRunning);
        world().frame(kFrame);
        bench::traceAllocations(false);
        const std::size_t made = bench::heapAllocations() - then;
        if (run && wasRunning && world().sceneLoads() == loads) {
            ++runningFrames;
            runningAllocs += made;
        } else {
            ++otherFrames;
            otherAllocs += made;
        }
        loads = world().sceneLoads();
        wasRunning = run;
    }
    ASSERT_TRUE(pilot.finished());
    // The runs went through what a run has: revives taken, power-ups used, missions completed.
    int revives = 0;
    int powerups = 0;
    int missions = 0;
    for (const RunRecord& r : pilot.records()) {
        revives += r.revives;
        powerups += r.powerupsUsed;
        missions += r.missionsCompleted;
    }
    std::printf("%zu running frames: %zu allocations; %zu other frames: %zu allocations\n",
                runningFrames, runningAllocs, otherFrames, otherAllocs);
    EXPECT_GT(revives, 0);
    EXPECT_GT(powerups, 0);
    EXPECT_GT(missions, 0);
    EXPECT_GT(runningFrames, 60u * 60u);
    EXPECT_EQ(runningAllocs, 0u);
}

}  // namespace
}  // namespace dd
