// The measured loop shared by the frame benchmarks: frames of 1/60 s, timed by the benchmark,
// with the heap allocations they made reported per frame. Under callgrind the measured work
// alone is counted, in a dump of its own per benchmark, for figures a busy machine cannot
// disturb: valgrind --tool=callgrind --collect-atstart=no build-release/deepdash_bench ...
#pragma once

#include <benchmark/benchmark.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define DEEPDASH_COUNT_TOGGLE() CALLGRIND_TOGGLE_COLLECT
#define DEEPDASH_COUNT_DUMP(name) CALLGRIND_DUMP_STATS_AT(name)
#else
#define DEEPDASH_COUNT_TOGGLE() ((void)0)
#define DEEPDASH_COUNT_DUMP(name) ((void)(name))
#endif

#include "AllocationCounter.h"
#include "platform/scene/World.h"

namespace dd::bench {

inline constexpr float kFrame = 1.0f / 60.0f;

// The instructions of what it encloses are counted under callgrind (and nothing else is).
struct Counted {
    Counted() { DEEPDASH_COUNT_TOGGLE(); }
    ~Counted() { DEEPDASH_COUNT_TOGGLE(); }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
};

// Writes what was counted so far as a dump of this name, and starts counting afresh.
inline void dumpCounts(const char* name) {
    DEEPDASH_COUNT_DUMP(name);
}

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

// The same with each measured frame played by `play` (input, then a world frame), and the
// allocations also reported per steady frame: one that made no new object (a run may copy an
// effect from its template when none of its kind is parked). Returns the frames played.
template <typename Play>
std::size_t measureSteadyFrames(benchmark::State& state, World& world, Play&& play) {
    std::size_t frames = 0;
    std::size_t steadyFrames = 0;
    std::size_t steadyAllocs = 0;
    const std::size_t before = heapAllocations();
    {
        AllocationTrace trace;  // DEEPDASH_TRACE_ALLOCS=1 prints each allocation's stack
        for (auto _ : state) {
            const std::size_t objectsThen = world.objects().size();
            const std::size_t allocsThen = heapAllocations();
            {
                Counted counted;
                play();
            }
            ++frames;
            if (world.objects().size() == objectsThen) {
                ++steadyFrames;
                steadyAllocs += heapAllocations() - allocsThen;
            }
        }
    }
    const std::size_t allocs = heapAllocations() - before;
    state.counters["allocs_per_steady_frame"] =
        steadyFrames > 0 ? static_cast<double>(steadyAllocs) / static_cast<double>(steadyFrames)
                         : 0.0;
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
    return frames;
}

}  // namespace dd::bench
