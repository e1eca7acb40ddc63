// A text size's glyphs wrap into rows no wider than the renderer's largest texture, none touching
// another; and text drawn from a strip wrapped that way is the same pixels as from one row.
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
    text.text = "Deep Dash 0123 ~!@";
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

}  // namespace
}  // namespace dd
