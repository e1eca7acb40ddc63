// The cost of one frame of a run in full swing: every spawn layer generating from its pool,
// warning signs, items, effects and backgrounds, and the heap allocations per steady frame.
#include <benchmark/benchmark.h>

#include "FrameTimer.h"
#include "RunLoop.h"
#include "core/LevelGenerator.h"
#include "core/LevelManager.h"
#include "layers/MovingLayer.h"

namespace dd {
namespace {

void BM_RunFrame(benchmark::State& state) {
    bench::BenchRun run(state, "", "RunLayers.json");
    if (!run) {
        return;
    }
    // A minute in: every layer is generating, the pools are in full use and the busiest
    // moments so far have sized every list.
    run.warmUp(60 * 60);
    std::size_t inPlay = 0;
    for (MovingLayer* layer : run.level().levelGenerator->movingLayers) {
        inPlay += layer->ActiveElements().size();
    }
    bench::measureFrames(state, run.world());
    state.counters["groups_in_play"] = static_cast<double>(inPlay);
}
// A fixed count keeps the run in the range of real play (60 s to 110 s, multiplier 4 to 6.5).
BENCHMARK(BM_RunFrame)->Iterations(3000)->Repetitions(3)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dd
