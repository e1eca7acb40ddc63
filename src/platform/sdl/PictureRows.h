// Which rows of a sprite's picture show anything and which let nothing through. A picture copied
// one window pixel per texel is copied without the rows around the first (blending a clear pixel
// changes nothing) and without blending the second (an opaque pixel blends to itself); the
// backgrounds' layers, clear above their skyline and solid below it, then cost a plain copy of
// the rows in between. Plain arithmetic, no SDL, for the tests.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/media/Picture.h"

namespace dd {

// Rows [top, bottom).
struct RowSpan {
    int top = 0;
    int bottom = 0;
    bool empty() const { return bottom <= top; }
};

struct PictureRows {
    RowSpan shown;  // from the first to the last row with a pixel that is not fully clear
    RowSpan solid;  // the longest run of rows with no pixel that is not fully opaque
};

inline PictureRows measureRows(const Picture& pic) {
    PictureRows rows;
    rows.shown = {pic.height, 0};
    int runTop = -1;
    for (int y = 0; y <= pic.height; ++y) {
        bool full = false;
        if (y < pic.height) {
            const std::uint32_t* row = pic.pixels.data() + static_cast<std::size_t>(y) * pic.width;
            std::uint32_t all = 0xFF000000u, some = 0;
            for (int x = 0; x < pic.width; ++x) {
                all &= row[x];
                some |= row[x];
            }
            full = (all & 0xFF000000u) == 0xFF000000u;
            if ((some & 0xFF000000u) != 0) {
                rows.shown.top = std::min(rows.shown.top, y);
                rows.shown.bottom = y + 1;
            }
        }
        if (full && runTop < 0) {
            runTop = y;
        } else if (!full && runTop >= 0) {
            if (y - runTop > rows.solid.bottom - rows.solid.top) {
                rows.solid = {runTop, y};
            }
            runTop = -1;
        }
    }
    if (rows.shown.empty()) {
        rows.shown = {};
    }
    return rows;
}

}  // namespace dd
