// A text size's glyphs wrap into rows no wider than the renderer's largest texture, none touching
// another; text drawn from a strip wrapped that way is the same pixels as from one row; and a
// size's strip holds only the glyphs drawn with it, growing without moving them.
#include <gtest/gtest.h>

#include <vector>

#include "TestWorld.h"
#include "platform/media/Widgets.h"
#include "platform/sdl/GlyphRows.h"
#include "sdl/SdlTestSupport.h"

namespace dd {
namespace {

TEST(GlyphRows, RowsStayWithinTheLimitAndNoTwoGlyphsTouch) {
    struct Case {
        const char* what;
        int count, w, h, maxWidth;
        int rows;
    };
    const Case cases[] = {
        {"all in one row when they fit", 10, 30, 40, 1000, 1},
        {"exactly full rows", 10, 98, 40, 500, 2},  // 5 boxes of 98 + 2 a row
        {"a title size at WebGL's limit", 192, 90, 120, 8192, 3},
        {"a box wider than the limit has a row of its own", 3, 700, 20, 500, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<GlyphBox> boxes(static_cast<std::size_t>(c.count), GlyphBox{c.w, c.h});
        boxes.push_back(GlyphBox{});  // a glyph the font lacks takes no room
        StripSize size = packGlyphRows(boxes, c.maxWidth, 2);
        if (c.w + 2 <= c.maxWidth) {
            EXPECT_LE(size.width, c.maxWidth);
        }
        EXPECT_EQ(size.height, c.rows * (c.h + 2));
        for (std::size_t i = 0; i + 1 < boxes.size(); ++i) {
            const GlyphBox& a = boxes[i];
            EXPECT_LE(a.x + a.w + 2, std::max(size.width, a.w + 2));
            EXPECT_LE(a.y + a.rowHeight, size.height);
            for (std::size_t j = i + 1; j + 1 < boxes.size(); ++j) {
                const GlyphBox& b = boxes[j];
                bool apart = a.x + a.w + 2 <= b.x || b.x + b.w + 2 <= a.x || a.y + a.h + 2 <= b.y ||
                             b.y + b.h + 2 <= a.y;
                ASSERT_TRUE(apart) << i << " and " << j;
            }
        }
        EXPECT_EQ(boxes.back().rowHeight, 0);
    }
}

TEST(GlyphRows, TextFromAWrappedStripIsDrawnAsFromOneRow) {
    SdlBackend& backend = test::sdlBackend();
    TestWorld tw;
    tw.world.setBackend(&backend);
    Object& label = tw.object("Label");
    label.node.setPosition({640.0f, 360.0f, 0.0f});
    auto& text = label.add<Text>();
    text.text = "Deep Dash 0123456789 ~!@ WQMB";
    text.size = {1200.0f, 200.0f};
    text.fontSize = 96;
    tw.wake();
    tw.step();
    const ScreenImage wide = backend.capture(tw.world);
    const int before = backend.maxTextureWidth();
    ASSERT_GT(backend.widestTexture(), 2048) << "a 96 px strip in one row is wider";
    backend.limitTextureWidth(1024);
    tw.step();
    const ScreenImage rows = backend.capture(tw.world);
    EXPECT_LE(backend.widestTexture(), 1024);
    std::size_t lit = 0;
    for (std::size_t i = 0; i < wide.rgb.size(); ++i) {
        lit += wide.rgb[i] > 200 ? 1 : 0;
    }
    EXPECT_GT(lit, 1000u) << "the text is drawn";
    EXPECT_EQ(rows.rgb, wide.rgb);
    backend.limitTextureWidth(before);
    tw.world.setBackend(&tw.backend);
}

// The strip's bytes of the one text size drawn since the text sizes were let go.
std::size_t stripBytes(SdlBackend& backend, std::size_t spriteBytes) {
    return backend.textureBytes() - spriteBytes;
}

TEST(GlyphRows, AStripHoldsTheGlyphsDrawnAndGrowsWithoutMovingThem) {
    SdlBackend& backend = test::sdlBackend();
    backend.limitTextureWidth(backend.maxTextureWidth());  // lets go of every text size
    TestWorld tw;
    tw.world.setBackend(&backend);
    Object& label = tw.object("Label");
    label.node.setPosition({640.0f, 100.0f, 0.0f});
    auto& text = label.add<Text>();
    text.text = "DD";
    text.size = {1200.0f, 200.0f};
    text.fontSize = 64;
    // Every other printable glyph at the same size, on lines that fit the window; hidden at first.
    std::vector<Object*> others;
    for (int line = 0; line < 8; ++line) {
        Object& o = tw.object("Line" + std::to_string(line));
        o.node.setPosition({640.0f, 190.0f + 64.0f * static_cast<float>(line), 0.0f});
        auto& t = o.add<Text>();
        for (int c = 32 + line * 12; c < std::min(127, 32 + (line + 1) * 12); ++c) {
            t.text += static_cast<char>(c);
        }
        t.size = {1200.0f, 64.0f};
        t.fontSize = 64;
        others.push_back(&o);
    }
    const std::size_t sprites = backend.textureBytes();
    tw.wake();
    for (Object* o : others) {
        o->setActive(false);
    }
    tw.step();
    const ScreenImage first = backend.capture(tw.world);
    const std::size_t two = stripBytes(backend, sprites);
    ASSERT_GT(two, 0u) << "the glyphs drawn are in a strip";
    for (Object* o : others) {
        o->setActive(true);
    }
    tw.step();
    const std::size_t all = stripBytes(backend, sprites);
    EXPECT_LT(two * 8, all) << "a strip of one glyph and its outline is a small part of all";
    for (Object* o : others) {
        o->setActive(false);
    }
    tw.step();
    EXPECT_EQ(backend.capture(tw.world).rgb, first.rgb)
        << "the first glyphs are drawn as before from the larger strip";
    tw.world.setBackend(&tw.backend);
}

}  // namespace
}  // namespace dd
