// The missions' share of a run: frames of the run fixture with three distance missions in the
// slots (each gets a distance update every frame), the heap allocations per steady frame, and
// those of one completion during a run (announce, mark, save).
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "FrameTimer.h"
#include "RunLoop.h"
#include "app/Registration.h"
#include "missions/MissionManager.h"
#include "platform/store/PreferenceStore.h"
#include "save/SaveManager.h"

namespace dd {
namespace {

void BM_MissionRunFrame(benchmark::State& state) {
    resetClassWideState();
    // The three far distance missions in the slots; the torpedo and shop missions wait.
    bench::BenchRun run(state, "missions", "MissionRun.json", [](PreferenceStore& store) {
        store.setString("Missions", "11010000");
        store.setInt("Mission1", 4);
        store.setInt("Mission2", 5);
        store.setInt("Mission3", 6);
    });
    if (!run) {
        return;
    }
    MissionManager* missions = run.world().findObjectOfType<MissionManager>();
    run.warmUp(60 * 60);
    bench::measureFrames(state, run.world());
    state.counters["distance_missions"] =
        static_cast<double>(missions->MissionIDs()[0] == 4 && missions->MissionIDs()[1] == 5 &&
                                    missions->MissionIDs()[2] == 6
                                ? 3
                                : 0);
    // A completion during the run: the torpedo mission is put in slot 0 (the record's array is
    // the manager's), then completed: announced, marked, saved, and its slot refilled (the
    // interface that keeps it in place during a run is not built yet).
    (*SaveManager::missionID)[0] = 2;
    std::size_t before = bench::heapAllocations();
    missions->CollisionEvent("Torpedo");
    state.counters["allocs_per_completion"] =
        static_cast<double>(bench::heapAllocations() - before);
    state.counters["completed"] = missions->CompletionString() == "11110000" ? 1 : 0;
}
BENCHMARK(BM_MissionRunFrame)->Iterations(3000)->Repetitions(3)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dd
