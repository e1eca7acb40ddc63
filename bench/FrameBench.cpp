// The cost of one engine frame over a scene of a few hundred objects, each with a component
// that works every frame and a running sequence, and the heap allocations per steady frame.
#include <benchmark/benchmark.h>

#include <cmath>

#include "FrameTimer.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/World.h"

namespace dd {
namespace {

// A component shaped like the game's: it moves its node every frame and runs a sequence that
// waits frames and seconds in turn.
class Bobber : public Component {
    DD_COMPONENT(Bobber)
  public:
    float phase = 0.0f;
    void onStart() override { run(Pulse(), "Pulse"); }
    void onFrame() override {
        float t = world().time.time();
        node().localPosition.y = std::sin(t * 5.0f + phase);
        node().translate({-0.01f, 0.0f, 0.0f});
    }

  private:
    Sequence Pulse() {
        for (;;) {
            co_await nextFrame();
            co_await seconds(0.05f);
            if (auto* r = object().get<SpriteRenderer>()) {
                r->color.a = r->color.a > 0.5f ? 0.4f : 1.0f;
            }
        }
    }
};

void buildScene(World& world, int groups) {
    for (int g = 0; g < groups; ++g) {
        Object& root = world.create("Group");
        root.add<Bobber>().phase = static_cast<float>(g);
        for (int c = 0; c < 4; ++c) {
            Object& child = world.create("Coin", &root.node);
            child.add<SpriteRenderer>();
            child.add<Bobber>().phase = static_cast<float>(c);
        }
    }
    world.wake();
}

void BM_EngineFrame(benchmark::State& state) {
    World world;
    HeadlessBackend backend;
    world.setBackend(&backend);
    buildScene(world, static_cast<int>(state.range(0)));
    for (int i = 0; i < 120; ++i) {
        world.frame(1.0f / 60.0f);  // warm-up: starts, pools and lists reach their sizes
    }
    bench::measureFrames(state, world);
    state.counters["sequences"] = static_cast<double>(world.scheduler().size());
}
BENCHMARK(BM_EngineFrame)->Arg(60)->Arg(120)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dd

BENCHMARK_MAIN();
