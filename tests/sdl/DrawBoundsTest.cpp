// The window's drawing is bounded whatever the scene's settings: an emitter's spawning stops at
// its particles' limit, and text stops at the window's edge and at the frame's glyph budget.
#include <gtest/gtest.h>

#include <string>

#include "TestWorld.h"
#include "platform/media/ParticleEmitter.h"
#include "platform/media/Widgets.h"
#include "sdl/SdlTestSupport.h"

namespace dd {
namespace {

class DrawBounds : public ::testing::Test {
  protected:
    void SetUp() override { tw.world.setBackend(&backend); }
    void TearDown() override { tw.world.setBackend(&tw.backend); }

    SdlBackend& backend = test::sdlBackend();
    TestWorld tw;
};

// A float accumulator stops changing past 2^24: a rate of 2e9 once kept the spawn loop going
// for good. Rates and bursts set at run time (a file's are refused at load) fill the particles
// and no more.
TEST_F(DrawBounds, AnEmitterOfAnyRateOrBurstSpawnsNoMoreThanItsParticles) {
    struct Case {
        float rate;
        int burst;
    };
    for (Case c : {Case{2e9f, 0}, Case{3.4e38f, 0}, Case{0.0f, 2000000000}}) {
        SCOPED_TRACE(c.rate);
        Object& o = tw.object("Sparks");
        auto& e = o.add<ParticleEmitter>();
        e.rate = c.rate;
        e.burst = c.burst;
        e.looping = true;
        e.lifetime = 5.0f;
        tw.wake();
        e.play();
        tw.step(3);
        EXPECT_EQ(backend.particlesShown(),
                  static_cast<std::size_t>(ParticleEmitter::kMaxParticles));
        o.setActive(false);
        tw.step();
        EXPECT_EQ(backend.particlesShown(), 0u);
    }
}

TEST_F(DrawBounds, TextsDrawNoMoreGlyphsThanTheFrameBudgetAndNoneOutsideTheWindow) {
    Object& one = tw.object("Line");
    one.node.setPosition({20.0f, 360.0f, 0.0f});
    auto& line = one.add<Text>();
    line.alignment = "left";
    line.size = {1240.0f, 40.0f};
    line.fontSize = 20;
    line.text = std::string(1000, 'x');
    tw.wake();
    tw.step();
    const int oneLine = backend.glyphsDrawn();
    EXPECT_GT(oneLine, 20) << "the line is drawn";
    EXPECT_LT(oneLine, 400) << "a glyph past the window's right edge is not drawn";

    // Thousands of texts of a thousand characters each, as code could set them.
    for (int i = 0; i < 2000; ++i) {
        Object& o = tw.object("Text" + std::to_string(i));
        o.node.setPosition({640.0f, 360.0f, 0.0f});
        auto& t = o.add<Text>();
        t.size = {1280.0f, 40.0f};
        t.fontSize = 6;
        t.text = std::string(1000, 'i');
    }
    tw.wake();
    tw.step();
    EXPECT_LE(backend.glyphsDrawn(), 8192);
    EXPECT_GT(backend.glyphsDrawn(), 4096) << "up to the budget, texts are drawn";
}

}  // namespace
}  // namespace dd
