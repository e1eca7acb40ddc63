// A picture in memory: 32-bit RGBA pixels with straight alpha, rows from the top. What the art
// paints and a window backend turns into a texture.
#pragma once

#include <cstdint>
#include <vector>

namespace dd {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xAABBGGRR in memory order R, G, B, A
    std::uint8_t r(int x, int y) const { return pixels[y * width + x] & 0xFF; }
    std::uint8_t a(int x, int y) const { return pixels[y * width + x] >> 24; }
};

}  // namespace dd
