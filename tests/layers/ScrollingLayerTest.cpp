// Tests of the scrolling background: the texture offset advances at speed times multiplier and
// wraps back by one texture width with a single subtraction; nothing changes while paused.
#include <gtest/gtest.h>

#include <vector>

#include "TestWorld.h"
#include "layers/ScrollingLayer.h"
#include "platform/media/SpriteRenderer.h"

namespace dd {
namespace {

// Drives a scrolling layer frame by frame and compares the texture offset its renderer ends up
// with. The layer comes out of its start-up frame paused, so each test unpauses it before
// expecting movement. The renderer holds the only copy of the offset that counts: the layer reads
// it, adds its step and writes it back.
TEST(ScrollingLayerOffset, AdvancesAndWrapsOnlyPastOne) {
    struct Case {
        const char* name;
        float startX;
        float startingSpeed;
        float multiplier;
        float dt;
        bool unpause;
        std::vector<float> xPerFrame;
    };
    // In the second case 0.5 + 0.25 x 2 x 1 gives exactly 1.0, which is kept; the next step
    // reaches 1.5 and wraps to 0.5. In the third, 0.25 + 1.5 = 1.75 becomes 0.75, then 2.25
    // becomes 1.25, still above 1.
    const Case cases[] = {
        {"0.95 + 0.1 x 2 x 0.5 wraps to 0.05", 0.95f, 0.1f, 2.0f, 0.5f, true, {0.05f}},
        {"exactly 1.0 stays, then wraps", 0.5f, 0.25f, 2.0f, 1.0f, true, {1.0f, 0.5f}},
        {"more than a width is wrapped once", 0.25f, 3.0f, 1.0f, 0.5f, true, {0.75f, 1.25f}},
        {"multiplier 0 stands still", 0.3f, 1.0f, 0.0f, 0.5f, true, {0.3f, 0.3f}},
        {"paused whatever the multiplier", 0.4f, 1.0f, 3.0f, 0.5f, false, {0.4f, 0.4f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        Object& band = tw.object("Background");
        auto& renderer = band.add<SpriteRenderer>();
        // The y offset gets a value of its own so that any change to it would show.
        renderer.textureOffset = Vec2{c.startX, 0.7f};
        auto& layer = band.add<ScrollingLayer>();
        layer.mainRenderer = &renderer;
        layer.startingSpeed = c.startingSpeed;
        tw.wake();
        tw.step(1, c.dt);  // start-up: paused
        ASSERT_EQ(renderer.textureOffset.x, c.startX);

        layer.UpdateSpeedMultiplier(c.multiplier);
        if (c.unpause) {
            layer.SetPauseState(false);
        }
        for (std::size_t f = 0; f < c.xPerFrame.size(); ++f) {
            tw.step(1, c.dt);
            EXPECT_NEAR(renderer.textureOffset.x, c.xPerFrame[f], 1e-6f) << "frame " << f;
            EXPECT_EQ(renderer.textureOffset.y, 0.7f);
        }
    }
}

TEST(ScrollingLayerOffset, ContinuesFromTheOffsetTheRendererHolds) {
    TestWorld tw;
    Object& band = tw.object("Background");
    auto& renderer = band.add<SpriteRenderer>();
    auto& layer = band.add<ScrollingLayer>();
    layer.mainRenderer = &renderer;
    layer.startingSpeed = 0.5f;
    tw.wake();
    tw.step(1, 0.25f);
    layer.SetPauseState(false);
    tw.step(1, 0.25f);
    EXPECT_EQ(renderer.textureOffset.x, 0.125f);
    // A layer keeping a private running total would go on to 0.25 here; starting from the value
    // just written gives 0.5 + 0.125 = 0.625.
    renderer.textureOffset.x = 0.5f;
    tw.step(1, 0.25f);
    EXPECT_EQ(renderer.textureOffset.x, 0.625f);
}

}  // namespace
}  // namespace dd
