// The measured loop shared by the frame benchmarks: frames of 1/60 s, timed by the benchmark,
// with the heap allocations they made reported per frame.
#pragma once

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "platform/scene/World.h"

namespace dd::bench {

inline constexpr float kFrame = 1.0f / 60.0f;

inline void measureFrames(benchmark::State& state, World& world) {
    std::size_t frames = 0;
    std::size_t before = heapAllocations();
    for (auto _ : state) {
        world.frame(kFrame);
        ++frames;
    }
    std::size_t allocs = heapAllocations() - before;
    state.counters["objects"] = static_cast<double>(world.objects().size());
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
}

}  // namespace dd::bench
