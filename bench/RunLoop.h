// What the run benchmarks share: a save of their own in a temporary folder, and a run fixture
// loaded headless with its run started, ready for warm-up frames and the measured loop of
// FrameTimer.h. Both are taken down when the benchmark ends (scene, save, folder).
#pragma once

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "FrameTimer.h"
#include "app/Registration.h"
#include "core/LevelManager.h"
#include "platform/files/SceneLoader.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/scene/World.h"
#include "platform/store/PreferenceStore.h"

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

}  // namespace dd::bench
