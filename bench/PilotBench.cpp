// The real game played by the autoplay pilot: the cost of a mid-run frame of "GamePlay" with its
// whole interface, without the pilot (and its heap allocations per steady frame), how many
// seconds of game time a headless run plays per second of wall time, the pilot's own cost in
// the same frames, and the pilot's figures over many runs from the menu at a fixed seed: median
// and best distance, the same with a 250 ms reaction delay, and the shortest lead of a
// torpedo's warning at the highest multiplier a torpedo came at.
//
// DEEPDASH_PILOT_RUNS sets the runs of the figures (50 by default; scripts/test uses 2).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "AllocationCounter.h"
#include "RunLoop.h"
#include "ads/HouseAdDeck.h"
#include "app/Autoplay.h"
#include "app/Registration.h"
#include "core/LevelGenerator.h"
#include "core/LevelManager.h"
#include "platform/ads/HouseAds.h"
#include "platform/files/SceneRegistry.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/scene/World.h"
#include "player/PlayerManager.h"

namespace dd {
namespace {

using bench::kFrame;

// A mid-run frame of the game alone: the pilot's input for these frames was recorded from a
// game of its own at the same seed, so none of the pilot's work is in the measured frames.
void BM_GamePlayFrame(benchmark::State& state) {
    const bench::PilotRecording recorded = bench::recordPilot(1);
    bench::PilotGame game("gameplay", 1);
    World& world = *game.world;
    Autoplay pilot(1000000);
    game.fly(pilot, bench::kIntoTheRun);
    LevelManager* level = game.level();
    if (!recorded.inRun || level == nullptr || level->levelGenerator->Paused()) {
        state.SkipWithError("the pilot did not reach a run of GamePlay");
        return;
    }
    std::size_t next = 0;
    // Every block taken from the heap counts, SQLite's (a save in a frame) as much as the game's.
    const std::size_t frames = bench::measureSteadyFrames(state, world, [&] {
        world.input = recorded.inputs[next++ % recorded.inputs.size()];
        level->playerManager->newheart = 3;
        world.frame(kFrame);
    });
    bench::dumpCounts("BM_GamePlayFrame");
    if (frames == recorded.inputs.size() && game.state() != recorded.end) {
        state.SkipWithError("the recorded input no longer plays the same run");
        return;
    }
    // Frames of 1/60 s per wall second: seconds of game time a headless run plays per second.
    state.counters["game_s_per_wall_s"] =
        benchmark::Counter(static_cast<double>(frames) * kFrame, benchmark::Counter::kIsRate);
    state.counters["multiplier"] = level->levelGenerator->SpeedMultiplier();
}
BENCHMARK(BM_GamePlayFrame)
    ->Iterations(bench::kMeasuredFrames)
    ->Repetitions(3)
    ->Unit(benchmark::kMicrosecond);

// The pilot's own work in the same frames: looking ahead and choosing the button (the game's
// frames between run untimed).
void BM_PilotFrame(benchmark::State& state) {
    bench::PilotGame game("pilotframe", 1);
    World& world = *game.world;
    Autoplay pilot(1000000);
    game.fly(pilot, bench::kIntoTheRun);
    LevelManager* level = game.level();
    if (level == nullptr || level->levelGenerator->Paused()) {
        state.SkipWithError("the pilot did not reach a run of GamePlay");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            bench::Counted counted;
            pilot.beforeFrame(world);
        }
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        level->playerManager->newheart = 3;
        world.frame(kFrame);
    }
    bench::dumpCounts("BM_PilotFrame");
}
BENCHMARK(BM_PilotFrame)
    ->Iterations(bench::kMeasuredFrames)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

struct Figures {
    double median = 0.0;
    double best = 0.0;
    double warning = 0.0;
    double warningMultiplier = 0.0;
    double gaveUp = 0.0;
    double played = 0.0;  // runs that came to their finish menu
    bool stuck = false;   // the pilot found no way on (nothing to tap, or a run standing still)
};

Figures play(int runs, PilotOptions options) {
    bench::PilotGame game("pilot", 1);
    World& world = *game.world;
    Autoplay autoplay(runs, options);
    while (!autoplay.finished() && !autoplay.stuck() && !world.quitRequested()) {
        autoplay.beforeFrame(world);
        world.frame(kFrame);
    }
    Figures f;
    f.stuck = autoplay.stuck();
    f.played = static_cast<double>(autoplay.records().size());
    std::vector<int> distances;
    for (const RunRecord& r : autoplay.records()) {
        distances.push_back(r.distance);
        f.gaveUp += r.gaveUp ? 1.0 : 0.0;
        if (r.warningMultiplier > f.warningMultiplier ||
            (r.warningMultiplier == f.warningMultiplier && r.shortestWarning < f.warning)) {
            f.warning = r.shortestWarning;
            f.warningMultiplier = r.warningMultiplier;
        }
    }
    std::sort(distances.begin(), distances.end());
    if (!distances.empty()) {
        std::size_t n = distances.size();
        f.median = n % 2 == 1 ? distances[n / 2] : (distances[n / 2 - 1] + distances[n / 2]) / 2.0;
        f.best = distances.back();
    }
    return f;
}

void BM_PilotFigures(benchmark::State& state) {
    const char* env = std::getenv("DEEPDASH_PILOT_RUNS");
    const int runs = env != nullptr && std::atoi(env) > 0 ? std::atoi(env) : 50;
    Figures quick;
    Figures slow;
    for (auto _ : state) {
        quick = play(runs, PilotOptions{});
        PilotOptions late;
        late.reactionDelay = 0.25f;
        slow = play(runs, late);
    }
    if (quick.stuck || slow.stuck) {
        state.SkipWithError("the pilot got stuck before it had played its runs");
    }
    state.counters["runs"] = runs;
    state.counters["played"] = quick.played;
    state.counters["played_250ms"] = slow.played;
    state.counters["median_m"] = quick.median;
    state.counters["best_m"] = quick.best;
    state.counters["gave_up"] = quick.gaveUp;
    state.counters["median_m_250ms"] = slow.median;
    state.counters["best_m_250ms"] = slow.best;
    state.counters["warning_s"] = quick.warning;
    state.counters["warning_at_multiplier"] = quick.warningMultiplier;
}
BENCHMARK(BM_PilotFigures)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace dd
