// How a text size's glyphs are laid in its strip: left to right with a clear gap after each, in
// rows no wider than the renderer's largest texture (WebGL and phone GPUs allow 4,096 or 8,192
// pixels; a title size's glyphs in one row pass that). Plain arithmetic, no SDL, for the tests.
#pragma once

#include <algorithm>
#include <span>

namespace dd {

struct GlyphBox {
    int w = 0;  // given; 0: nothing to place
    int h = 0;
    int x = 0;  // placed
    int y = 0;
    int rowHeight = 0;  // the height of its row, gap included
};

struct StripSize {
    int width = 0;
    int height = 0;
};

// Places the boxes in order; a box that would pass maxWidth starts a new row (a box wider than
// maxWidth alone still gets a row of its own). Every row is as tall as its tallest box plus the
// gap, and the gap also follows each box, so no two boxes touch.
inline StripSize packGlyphRows(std::span<GlyphBox> boxes, int maxWidth, int gap) {
    StripSize size;
    int x = 0, y = 0, rowTall = 0;
    std::size_t rowStart = 0;
    auto closeRow = [&](std::size_t end) {
        for (std::size_t i = rowStart; i < end; ++i) {
            if (boxes[i].w > 0 && boxes[i].h > 0) {
                boxes[i].rowHeight = rowTall + gap;
            }
        }
        size.height = std::max(size.height, y + (rowTall > 0 ? rowTall + gap : 0));
    };
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        GlyphBox& b = boxes[i];
        if (b.w <= 0 || b.h <= 0) {
            b.x = b.y = b.rowHeight = 0;
            continue;
        }
        if (x > 0 && x + b.w + gap > maxWidth) {
            closeRow(i);
            y += rowTall + gap;
            x = 0;
            rowTall = 0;
            rowStart = i;
        }
        b.x = x;
        b.y = y;
        x += b.w + gap;
        rowTall = std::max(rowTall, b.h);
        size.width = std::max(size.width, x);
    }
    closeRow(boxes.size());
    return size;
}

}  // namespace dd
