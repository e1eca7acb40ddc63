// The window's drawing is bounded whatever the scene's settings: an emitter's spawning stops at
// its particles' limit, text stops at the window's edge and at the frame's glyph budget, and a
// frame draws no more pixels and copies than its budget, leaving out the last in drawing order.
#include <gtest/gtest.h>

#include <string>

#include "TestWorld.h"
#include "platform/Log.h"
#include "platform/media/DrawBudget.h"
#include "platform/media/ParticleEmitter.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/media/Widgets.h"
#include "sdl/SdlTestSupport.h"

namespace dd {
namespace {

class DrawBounds : public ::testing::Test {
  protected:
    void SetUp() override { tw.world.setBackend(&backend); }
    void TearDown() override { tw.world.setBackend(&tw.backend); }

    // A sprite over the whole 1280x720 window (17.8 x 10 world units around the camera),
    // see-through a little (an opaque one would hide those behind it, which are then not drawn at
    // all).
    SpriteRenderer& windowSprite(Color color, int order = 0) {
        auto& r = tw.object("Sheet").add<SpriteRenderer>();
        r.sprite = "white";
        r.color = color;
        r.sortingOrder = order;
        r.size = {18.0f, 10.0f};
        return r;
    }
    // The red and blue of the window's centre pixel.
    std::pair<int, int> centre() {
        ScreenImage shot = backend.capture(tw.world);
        const std::uint8_t* p =
            &shot.rgb[(static_cast<std::size_t>(shot.height / 2) * shot.width + shot.width / 2) *
                      3];
        return {p[0], p[2]};
    }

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

// Hundreds of window-sized sprites once took seconds a frame. The frame draws up to its budget
// of pixels, the same sprites every frame (the first in drawing order), and the game says so once.
TEST_F(DrawBounds, AFrameDrawsNoMorePixelsThanItsBudgetAndLeavesOutTheLastInDrawingOrder) {
    constexpr int kSheets = 300;
    for (int i = 0; i < kSheets; ++i) {
        windowSprite({0.0f, 0.0f, 1.0f, 0.9f});
    }
    // On top of them all (drawn last): red, left out once the budget is spent.
    windowSprite({1.0f, 0.0f, 0.0f, 0.9f}, 1);
    auto& label = tw.object("Label").add<Text>();
    label.text = "drawn after the world";
    tw.object("Label").node.setPosition({640.0f, 360.0f, 0.0f});
    Log::clear();
    tw.wake();
    tw.step(4);  // the sheets' texture painted at the size they are drawn
    const DrawBudget& drawn = backend.drawnLastFrame();
    EXPECT_LE(drawn.screens(), DrawBudget::kMaxScreens + 1e-3);
    EXPECT_GE(drawn.screens(), DrawBudget::kMaxScreens - 1.0) << "drawn up to the budget";
    EXPECT_GT(drawn.skipped(), kSheets - static_cast<int>(DrawBudget::kMaxScreens) - 1);
    EXPECT_EQ(backend.glyphsDrawn(), 0) << "the canvas comes after the world";
    auto [red, blue] = centre();
    EXPECT_LT(red, 50) << "the last sprite in drawing order is left out";
    EXPECT_GT(blue, 200) << "the first are drawn";
    const int copies = drawn.copies();
    tw.step(5);
    EXPECT_EQ(backend.drawnLastFrame().copies(), copies) << "the same sprites every frame";
    EXPECT_EQ(Log::count(LogLevel::Warning), 1u) << "said once";
    EXPECT_TRUE(Log::contains("draws more than a frame allows"));

    // A scene inside the budget draws whole, the sprite on top included.
    TestWorld few;
    few.world.setBackend(&backend);
    for (int i = 0; i < 3; ++i) {
        auto& r = few.object("Sheet").add<SpriteRenderer>();
        r.sprite = "white";
        r.color = {0.0f, 0.0f, 1.0f, 0.9f};
        r.size = {18.0f, 10.0f};
    }
    auto& top = few.object("Top").add<SpriteRenderer>();
    top.sprite = "white";
    top.color = {1.0f, 0.0f, 0.0f, 0.9f};
    top.sortingOrder = 1;
    top.size = {18.0f, 10.0f};
    few.wake();
    few.step();
    EXPECT_EQ(backend.drawnLastFrame().skipped(), 0);
    EXPECT_NEAR(backend.drawnLastFrame().screens(), 4.0, 0.05);
    EXPECT_GT(centre().first, 200);
    few.world.setBackend(&few.backend);
}

// The software renderer scales a copy that crosses the window's edge whole, into a picture of its
// own: a sprite a thousand units wide once asked for 20 GB. A sprite larger than the frame's
// budget is left out, its texture not even painted; one a few times the window's size is drawn.
TEST_F(DrawBounds, ASpriteLargerThanTheFrameBudgetIsLeftOutUnpainted) {
    struct Case {
        Vec2 size;
        bool drawn;
    };
    for (Case c : {Case{{1000.0f, 1000.0f}, false}, Case{{80.0f, 40.0f}, false},
                   Case{{40.0f, 20.0f}, true}}) {
        SCOPED_TRACE(c.size.x);
        TestWorld world;
        world.world.setBackend(&backend);
        auto& r = world.object("Wall").add<SpriteRenderer>();
        r.sprite = "mine";
        r.size = c.size;
        world.wake();
        world.step();
        const DrawBudget& drawn = backend.drawnLastFrame();
        EXPECT_EQ(drawn.copies(), c.drawn ? 1 : 0);
        EXPECT_LE(drawn.screens(), DrawBudget::kMaxScreens + 1e-3);
        if (c.drawn) {
            EXPECT_GT(drawn.screens(), 0.9);
        } else {
            EXPECT_TRUE(backend.paintedSizes("mine").empty() ||
                        backend.paintedSizes("mine").front().first < 2000);
        }
        world.world.setBackend(&world.backend);
    }
}

// Tiny sprites cost the frame in copies, tiled ones in pieces: a frame makes at most its budget
// of copies, and a tiling of a billion repeats (once a frame that never ended) is cut to the
// pieces inside the window.
TEST_F(DrawBounds, AFrameMakesNoMoreCopiesThanItsBudgetWhateverTheTiling) {
    struct Case {
        const char* what;
        int sprites;
        Vec2 size;
        Vec2 tiling;
        bool drawn;  // past a float's whole numbers a repeat cannot be placed, nor drawn
    };
    const Case cases[] = {
        {"countless small sprites", DrawBudget::kMaxCopies + 500, {0.1f, 0.1f}, {1.0f, 1.0f}, true},
        {"a tiling of a billion across", 1, {18.0f, 10.0f}, {1.0e9f, 1.0f}, true},
        {"a tiling of a billion down", 1, {18.0f, 10.0f}, {1.0f, 1.0e9f}, true},
        {"a strip of ten million repeats", 1, {1.0e5f, 1.0f}, {1.0e7f, 1.0f}, true},
        {"a strip of a billion repeats", 1, {1.0e7f, 1.0f}, {1.0e9f, 1.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld world;
        world.world.setBackend(&backend);
        for (int i = 0; i < c.sprites; ++i) {
            auto& r = world.object("Bit").add<SpriteRenderer>();
            r.sprite = "bubble";
            r.size = c.size;
            r.textureScale = c.tiling;
        }
        world.wake();
        world.step(2);
        const DrawBudget& drawn = backend.drawnLastFrame();
        EXPECT_LE(drawn.copies(), DrawBudget::kMaxCopies);
        EXPECT_LE(drawn.screens(), DrawBudget::kMaxScreens + 1e-3);
        EXPECT_EQ(drawn.copies() > 0, c.drawn);
        world.world.setBackend(&world.backend);
    }
}

}  // namespace
}  // namespace dd
