// What the run benchmarks share: a save of their own in a temporary folder, a run fixture
// loaded headless with its run started, ready for warm-up frames and the measured loop of
// FrameTimer.h, and the real game from its menu with the pilot's input recorded, so a second
// game of the same seed plays the same frames without the pilot's own work. All are taken down
// when the benchmark ends (scene, save, folder).
#pragma once

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FrameTimer.h"
#include "ads/HouseAdDeck.h"
#include "app/Autoplay.h"
#include "app/Registration.h"
#include "core/LevelGenerator.h"
#include "core/LevelManager.h"
#include "platform/ads/HouseAds.h"
#include "platform/files/SceneLoader.h"
#include "platform/files/SceneRegistry.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/scene/World.h"
#include "platform/store/PreferenceStore.h"
#include "player/PlayerManager.h"

namespace dd::bench {

// A save of the benchmark's own, the shared one while it lives, in a folder of this process
// (deepdash-bench-NAME-PID, or deepdash-bench-PID without a name) removed afterwards.
class BenchSave {
  public:
    explicit BenchSave(const std::string& name)
        : dir_(
              std::filesystem::temp_directory_path() /
              ("deepdash-bench-" + (name.empty() ? "" : name + "-") + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir_);
        store_.emplace(dir_ / "save.db");
        PreferenceStore::setShared(&*store_);
    }
    ~BenchSave() {
        PreferenceStore::setShared(nullptr);
        store_.reset();
        std::filesystem::remove_all(dir_);
    }
    BenchSave(const BenchSave&) = delete;
    BenchSave& operator=(const BenchSave&) = delete;

    PreferenceStore& store() { return *store_; }

  private:
    std::filesystem::path dir_;
    std::optional<PreferenceStore> store_;
};

// A run fixture of tests/fixtures loaded into a headless world over a BenchSave, its first frame
// run and its run started. `fill` puts saved data in the store before the scene loads it. A
// fixture that does not load skips the benchmark with the loader's error, and the run is false.
class BenchRun {
  public:
    BenchRun(benchmark::State& state, const std::string& name, const std::string& fixture,
             const std::function<void(PreferenceStore&)>& fill = nullptr)
        : save_(registered(name)) {
        if (fill) {
            fill(save_.store());
        }
        world_.emplace();
        world_->setBackend(&backend_);
        auto loaded = SceneLoader::load(
            *world_, std::filesystem::path(DEEPDASH_SOURCE_DIR) / "tests/fixtures" / fixture);
        if (!loaded) {
            state.SkipWithError(loaded.error.c_str());
            return;
        }
        world_->frame(kFrame);
        level_ = world_->findObjectOfType<LevelManager>();
        level_->StartLevel();
    }
    ~BenchRun() {
        if (level_ != nullptr) {
            world_->unloadScene();
        }
        world_.reset();
    }
    BenchRun(const BenchRun&) = delete;
    BenchRun& operator=(const BenchRun&) = delete;

    explicit operator bool() const { return level_ != nullptr; }
    World& world() { return *world_; }
    LevelManager& level() { return *level_; }
    // Frames of 1/60 s before the measured ones.
    void warmUp(int frames) {
        for (int i = 0; i < frames; ++i) {
            world_->frame(kFrame);
        }
    }

  private:
    // The game's types are known before anything is built.
    static const std::string& registered(const std::string& name) {
        registerGameTypes();
        return name;
    }

    BenchSave save_;
    HeadlessBackend backend_;
    std::optional<World> world_;
    LevelManager* level_ = nullptr;
};

// A world with the game's scenes, a save of its own and the house adverts, as the game has,
// on its menu.
struct PilotGame {
    PilotGame(const char* name, unsigned long long seed) : save(name) {
        registerGameTypes();
        resetClassWideState();  // a game as a launch starts it, whatever ran before in this process
        world = std::make_unique<World>();
        world->setBackend(&backend);
        world->random.setSeed(seed);
        ads = std::make_unique<HouseAds>(world->time, houseAdDeck());
        HouseAds::install(ads.get());
        SceneRegistry::installLoader(*world, std::filesystem::path(DEEPDASH_SOURCE_DIR) / "scenes");
        world->loadScene("Menu");
        world->frame(kFrame);
    }
    ~PilotGame() {
        world->unloadScene();
        world.reset();
        HouseAds::install(nullptr);
        ads.reset();
    }
    PilotGame(const PilotGame&) = delete;
    PilotGame& operator=(const PilotGame&) = delete;

    // The run in play, or null.
    LevelManager* level() const { return world->findObjectOfType<LevelManager>(); }
    // Frames flown by the pilot; in a run its hearts are kept at 3, so it goes on whatever the
    // pilot hits. Each frame's input is added to `inputs` when one is given.
    void fly(Autoplay& pilot, int frames, std::vector<Input>* inputs = nullptr) {
        for (int i = 0; i < frames; ++i) {
            pilot.beforeFrame(*world);
            keepHearts();
            if (inputs != nullptr) {
                inputs->push_back(world->input);
            }
            world->frame(kFrame);
        }
    }
    void keepHearts() {
        if (LevelManager* l = level()) {
            l->playerManager->newheart = 3;
        }
    }
    // Where the run stands: the same in two games that played the same frames.
    std::vector<float> state() const {
        LevelManager* l = level();
        if (l == nullptr) {
            return {};
        }
        Vec3 at = l->playerManager->node().position();
        return {l->levelGenerator->distance, at.x, at.y, static_cast<float>(l->CollectedCoins())};
    }

    BenchSave save;
    HeadlessBackend backend;
    std::unique_ptr<World> world;
    std::unique_ptr<HouseAds> ads;
};

// A minute and a half into a run of "GamePlay" from the menu (multiplier about 3.4), where the
// run frame benchmarks measure.
inline constexpr int kIntoTheRun = 90 * 60;
inline constexpr int kMeasuredFrames = 3000;

// The pilot's input for the measured frames of a game at `seed`, from a game of its own, and
// where that game's run stood after them.
struct PilotRecording {
    std::vector<Input> inputs;
    std::vector<float> end;
    bool inRun = false;
};

inline PilotRecording recordPilot(unsigned long long seed) {
    PilotGame game("record", seed);
    Autoplay pilot(1000000);
    game.fly(pilot, kIntoTheRun);
    PilotRecording r;
    LevelManager* level = game.level();
    r.inRun = level != nullptr && !level->levelGenerator->Paused();
    r.inputs.reserve(kMeasuredFrames);
    game.fly(pilot, kMeasuredFrames, &r.inputs);
    r.end = game.state();
    return r;
}

}  // namespace dd::bench
