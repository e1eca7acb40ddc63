// The window's frame time: the real gap, clamped, so that a stall moves the world by a few
// physics steps at most, while physics keeps its fixed step.
#include <gtest/gtest.h>

#include <cmath>

#include "TestWorld.h"
#include "platform/sdl/FrameClock.h"

namespace dd {
namespace {

class StepCounter : public Component {
    DD_COMPONENT(StepCounter)
  public:
    int steps = 0;
    void onPhysicsStep() override { ++steps; }
};

TEST(FrameClock, ClampsTheRealFrameTime) {
    struct Case {
        double elapsed;
        float expected;
    };
    const Case cases[] = {
        {1.0 / 60.0, 1.0f / 60.0f}, {0.05, 0.05f}, {0.1, 0.1f},  {0.5, kMaxFrameTime},
        {3600.0, kMaxFrameTime},    {0.0, 0.0f},   {-0.2, 0.0f}, {std::nan(""), 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        EXPECT_FLOAT_EQ(clampFrameTime(c.elapsed), c.expected);
    }
}

TEST(FrameClock, AStallMovesTheWorldByAFewPhysicsStepsAtMost) {
    TestWorld tw;
    auto& counter = tw.object("Counter").add<StepCounter>();
    tw.wake();
    tw.step(1, clampFrameTime(1.0 / 60.0));
    int before = counter.steps;
    double clock = tw.world.time.clock();
    tw.step(1, clampFrameTime(30.0));  // the process stood still for half a minute
    EXPECT_LE(counter.steps - before, 5);
    EXPECT_GE(counter.steps - before, 4);
    EXPECT_NEAR(tw.world.time.clock() - clock, kMaxFrameTime, 1e-6);
    EXPECT_FLOAT_EQ(tw.world.time.deltaTime(), kMaxFrameTime);
}

}  // namespace
}  // namespace dd
