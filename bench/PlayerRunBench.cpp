// The cost of one frame of a run with the player in it: the vehicle steering by its body, its
// contacts with rocks, coins and items, coins flying in under the magnet, and a sonic blast
// sweeping every 1.5 s; with the heap allocations per steady frame.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "RunLoop.h"
#include "core/LevelManager.h"
#include "platform/scene/World.h"
#include "player/PlayerManager.h"
#include "powerups/PowerupManager.h"
#include "powerups/SonicBlast.h"

namespace dd {
namespace {

constexpr int kSweepEvery = 90;  // frames
constexpr int kPulse = 48;       // frames of each half of the steering pattern

// The vehicle goes up and down across the band and never runs out of hearts, so the run keeps
// going; the magnet stays on.
void playFrame(World& world, PlayerManager& player, PowerupManager& powerups, int frame) {
    player.newheart = 1000000;
    PlayerManager::attractCoins = true;
    world.input.setFire1((frame / kPulse) % 2 == 0);
    if (frame % kSweepEvery == 0) {
        powerups.SonicBlast();
    }
    world.frame(bench::kFrame);
}

void BM_PlayerRunFrame(benchmark::State& state) {
    bench::BenchRun run(state, "player", "PlayerRun.json");
    if (!run) {
        return;
    }
    World& world = run.world();
    LevelManager* level = &run.level();
    auto* player = world.findObjectOfType<PlayerManager>();
    auto* powerups = world.findObjectOfType<PowerupManager>();
    // Two minutes in: the pools are in full use, the effects have all the copies a sweep
    // needs, and every list has met its busiest moment.
    int frame = 0;
    // The headless record of played clips is full too: from then on it reuses its strings.
    for (; frame < 120 * 60 || world.playedClips().size() < World::kRecordedClips; ++frame) {
        playFrame(world, *player, *powerups, frame);
    }
    const int coinsBefore = level->CollectedCoins();
    const std::size_t objectsBefore = world.objects().size();
    const std::size_t frames = bench::measureSteadyFrames(
        state, world, [&] { playFrame(world, *player, *powerups, frame++); });
    state.counters["objects"] = static_cast<double>(world.objects().size());
    // Effects copied from their templates when none of a kind was parked: the one thing a
    // run may make.
    state.counters["effect_copies"] = static_cast<double>(world.objects().size() - objectsBefore);
    state.counters["coins_per_frame"] =
        frames > 0 ? static_cast<double>(level->CollectedCoins() - coinsBefore) /
                         static_cast<double>(frames)
                   : 0.0;
    state.counters["sweeps"] = static_cast<double>(frames / kSweepEvery);
}
BENCHMARK(BM_PlayerRunFrame)->Iterations(3000)->Repetitions(3)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dd
