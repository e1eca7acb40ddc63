// The screen as the game sees it: its size in pixels, the main camera's aspect ratio, and a
// capture of the drawn pixels at the end of a frame.
#pragma once

#include <cstdint>
#include <vector>

namespace dd {

struct ScreenImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // 24-bit RGB, rows from the lower left
};

class Screen {
  public:
    int width = 1280;
    int height = 720;
    float cameraAspect() const { return height > 0 ? static_cast<float>(width) / height : 1.0f; }
    // The reference size of the interface canvas.
    static constexpr float kCanvasWidth = 1280.0f;
    static constexpr float kCanvasHeight = 720.0f;
};

}  // namespace dd
